#pragma once

#include "vimo/engine/engine_view.h"

// Registers the platform plugins, in their fixed order, on the view (which is
// the plugin registry and sits in the main window).
void vimo_register_plugins(vimo::engine::EngineView& view);
