#pragma once

#include <memory>

#include "vimo/engine/binary_messenger.h"

// Registers the idle and power channels on the host's end of the messenger.
// What serves them (the idle sources, the D-Bus subscriptions for sleep and
// the screen lock) is returned for the caller to keep for as long as the
// channels may be used: the handlers only reach it, and once it is gone the
// idle time reads 0 s and the power stream stays silent.
[[nodiscard]] std::shared_ptr<void> vimo_vimo_idle_plugin_register(
    vimo::engine::BinaryMessenger* messenger);
