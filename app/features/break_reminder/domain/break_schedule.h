#pragma once

#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/break_screen.h"

namespace vimo {

// The micro-break and rest-break schedule: a short break often, a long one
// now and then.
struct BreakTimes {
  Duration microEvery = std::chrono::minutes(10);
  Duration microLength = std::chrono::seconds(30);
  Duration restEvery = std::chrono::minutes(50);
  Duration restLength = std::chrono::minutes(10);

  friend bool operator==(const BreakTimes&, const BreakTimes&) = default;
};

struct NextBreak {
  BreakKind kind = BreakKind::micro;
  Duration dueIn{0};

  friend bool operator==(const NextBreak&, const NextBreak&) = default;
};

// A rest break due within this of a micro-break takes its place: two breaks
// a minute apart are one break too many.
inline constexpr Duration kRestTakesMicrosPlace = std::chrono::minutes(1);

// The next break, `sinceMicro` and `sinceRest` after the last break of each
// kind ended (a rest break ends both: it was a micro-break too).
NextBreak nextBreak(Duration sinceMicro, Duration sinceRest, const BreakTimes& times);

}  // namespace vimo
