#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vimo {

// breaks: micro-breaks and rest breaks (BreakTimes).
enum class ReminderMode { off, eyeRest, pomodoro, breaks };

// The stored text of each mode is its name.
constexpr std::string_view reminderModeName(ReminderMode mode) {
  switch (mode) {
    case ReminderMode::off:
      return "off";
    case ReminderMode::eyeRest:
      return "eyeRest";
    case ReminderMode::pomodoro:
      return "pomodoro";
    case ReminderMode::breaks:
      return "breaks";
  }
  return "off";
}

// Exact, case-sensitive match; anything else is no mode.
constexpr std::optional<ReminderMode> reminderModeFromName(std::string_view name) {
  for (auto mode :
       {ReminderMode::off, ReminderMode::eyeRest, ReminderMode::pomodoro, ReminderMode::breaks}) {
    if (reminderModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

}  // namespace vimo
