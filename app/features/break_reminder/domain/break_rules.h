#pragma once

#include <optional>
#include <string_view>

#include "app/core/time/local_date_time.h"

namespace vimo {

// How a break is shown: a notification (as always), or a screen over every
// monitor with a countdown.
enum class BreakDisplay { notification, screen };

constexpr std::string_view breakDisplayName(BreakDisplay display) {
  return display == BreakDisplay::screen ? "screen" : "notification";
}
constexpr std::optional<BreakDisplay> breakDisplayFromName(std::string_view name) {
  if (name == "screen") return BreakDisplay::screen;
  if (name == "notification") return BreakDisplay::notification;
  return std::nullopt;
}

// What the person may do about a break on screen.
struct BreakPolicy {
  static constexpr int kMostPostponesPerDay = 5;
  static constexpr Duration kPostponeBy = std::chrono::minutes(5);

  int postponesPerDay = 2;  // 0 to kMostPostponesPerDay
  bool skipAllowed = true;
  // No postponing, no skipping, and nothing typed reaches the windows behind.
  bool strict = false;

  friend bool operator==(const BreakPolicy&, const BreakPolicy&) = default;
};

// The buttons a break screen shows.
struct BreakChoices {
  bool postpone = false;
  int postponesLeft = 0;
  bool skip = false;

  friend bool operator==(const BreakChoices&, const BreakChoices&) = default;
};

// `postponedToday`: how many breaks were postponed since midnight.
BreakChoices breakChoices(const BreakPolicy& policy, int postponedToday);

}  // namespace vimo
