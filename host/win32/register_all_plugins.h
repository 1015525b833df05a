#pragma once

#include "host/win32/engine.h"

namespace palvo::host {

// Registers the eight native plugins with the engine, in kPluginsInRegistrationOrder.
void RegisterAllPlugins(EngineViewController& engine);

}  // namespace palvo::host
