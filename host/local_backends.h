#pragma once

namespace palvo::host {

// The back ends of the platform interfaces the app reaches, for the deployment in the settings; each
// is one native plugin's registration (see RegisterAllPlugins). Each throws when it cannot be set up.

// The document store. For the local deployment this opens the store in the data folder and starts
// the local services.
void registerDocumentStore();
// Registers the connectivity service at once; its system back end loads in startAfterFirstFrame.
void registerConnectivity();
// The cloud core; it builds the authentication and file-storage clients when the app initialises it,
// as they need the cloud options the app passes.
void registerCloudCore();

// The back ends' work that the window's first frame does not need.
void startAfterFirstFrame();

// Stops the local services while the application object still exists, so that what lives on their
// thread is destroyed on it. Left to the end of the process, their timers would be stopped from the
// main thread.
void releaseLocalDeployment();

}  // namespace palvo::host
