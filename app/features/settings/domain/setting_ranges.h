#pragma once

#include <algorithm>
#include <chrono>

#include "app/core/time/local_date_time.h"

namespace vimo {

// The values each numeric setting may take. The settings screen keeps to them,
// and so does every read: a hand-edited or damaged file must not give an idle
// threshold of zero (every second idle), an interval of zero (a timer that
// spins) or a count that overflows when turned into microseconds.
struct SettingRange {
  Duration lowest;
  Duration highest;

  [[nodiscard]] constexpr Duration clamp(Duration value) const {
    return std::clamp(value, lowest, highest);
  }
};

namespace setting_ranges {

inline constexpr SettingRange kIdleThreshold{std::chrono::seconds(10), std::chrono::hours(24)};
inline constexpr SettingRange kDailyGoal{Duration(0), std::chrono::hours(24)};
// Zero never asks about an absence.
inline constexpr SettingRange kAwayQuestion{Duration(0), std::chrono::hours(8)};
// Zero never reminds of work that is not tracked.
inline constexpr SettingRange kUntrackedWork{Duration(0), std::chrono::hours(8)};
inline constexpr SettingRange kReminderInterval{std::chrono::minutes(1), std::chrono::hours(24)};
inline constexpr SettingRange kMicroBreakEvery{std::chrono::minutes(1), std::chrono::hours(4)};
inline constexpr SettingRange kMicroBreakLength{std::chrono::seconds(10), std::chrono::minutes(5)};
inline constexpr SettingRange kRestBreakEvery{std::chrono::minutes(10), std::chrono::hours(8)};
inline constexpr SettingRange kRestBreakLength{std::chrono::minutes(1), std::chrono::hours(1)};

}  // namespace setting_ranges
}  // namespace vimo
