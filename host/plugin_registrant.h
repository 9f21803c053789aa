#pragma once

#include <memory>

#include "protocol/platform_services.h"
#include "vimo/engine/engine_view.h"

// Registers the platform plugins, in their fixed order, on the view (which is
// the plugin registry and sits in the main window), and hands the application
// their services, with the remote control, as one PlatformServices.
void vimo_register_plugins(vimo::engine::EngineView& view,
                           std::shared_ptr<vimo::protocol::RemoteControl> remoteControl);
