#pragma once

#include "vimo/engine/binary_messenger.h"

// Registers the idle and power channels on the host's end of the messenger.
extern "C" void vimo_vimo_idle_plugin_register(vimo::engine::BinaryMessenger* messenger);
