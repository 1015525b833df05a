#pragma once

namespace palvo::host {

// Registers the back ends of the platform interfaces the app reaches, one native plugin after the
// other in kPluginsInRegistrationOrder, for the deployment in the settings. For the local deployment
// this opens the store in the data folder and starts the local services. Throws when it cannot.
void RegisterAllPlugins();

}  // namespace palvo::host
