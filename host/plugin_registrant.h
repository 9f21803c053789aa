#pragma once

#include "vimo/engine/plugin_registry.h"

// Registers the platform plugins, in their fixed order.
void vimo_register_plugins(vimo::engine::PluginRegistry& registry);
