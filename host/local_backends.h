#pragma once

namespace palvo::host {

// Registers the back ends of the platform interfaces the app reaches (document store, authentication,
// file storage, credential store, connectivity, URL launching) for the deployment in the settings.
// For the local deployment this opens the store in the data folder and starts the local services.
void registerBackends();

}  // namespace palvo::host
