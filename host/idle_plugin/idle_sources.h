#pragma once

#include <functional>
#include <optional>
#include <string>

enum class IdleSource { mutter, x11 };

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// Wayland sessions ask GNOME's idle monitor; everything else asks X11. Read at
// every query, so a changed environment takes effect at once.
IdleSource choose_idle_source(const EnvironmentLookup& environment);
IdleSource choose_idle_source_from_process_environment();

// Both answer seconds, and 0.0 whenever the idle time cannot be determined.
double vimo_vimo_mutter_idle_seconds();
extern "C" double vimo_vimo_x11_idle_seconds();
