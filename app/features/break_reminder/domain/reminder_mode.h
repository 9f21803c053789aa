#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vimo {

enum class ReminderMode { off, eyeRest, pomodoro };

// The stored text of each mode is its name.
constexpr std::string_view reminderModeName(ReminderMode mode) {
  switch (mode) {
    case ReminderMode::off:
      return "off";
    case ReminderMode::eyeRest:
      return "eyeRest";
    case ReminderMode::pomodoro:
      return "pomodoro";
  }
  return "off";
}

// Exact, case-sensitive match; anything else is no mode.
constexpr std::optional<ReminderMode> reminderModeFromName(std::string_view name) {
  for (auto mode : {ReminderMode::off, ReminderMode::eyeRest, ReminderMode::pomodoro}) {
    if (reminderModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

}  // namespace vimo
