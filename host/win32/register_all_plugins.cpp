/*
 * Passes each name in the shared list to the engine, keeping the list's order.
 */
#include "host/win32/register_all_plugins.h"

#include "host/plugin_order.h"

namespace palvo::host {

void RegisterAllPlugins(EngineViewController& engine) {
    for (std::string_view name : kPluginsInRegistrationOrder) engine.RegisterPlugin(name);
}

}  // namespace palvo::host
