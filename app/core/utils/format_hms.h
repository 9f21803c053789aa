#pragma once

#include <string>

#include "app/core/time/local_date_time.h"

namespace vimo {

// HH:MM:SS with at least two hour digits that do not wrap at 24; fractions of
// a second are dropped.
std::string formatHms(Duration duration);

// Time left on a countdown, as kitchen timers say it: "24:59", "4:05";
// "1:05:00" from an hour on. A second begun counts whole, so it says "0:01"
// until the end, and "0:00" only once there.
std::string formatCountdown(Duration left);

// A progress of 0..1 as a whole percentage, halves rounded away from zero.
int roundedPercent(double progress);

}  // namespace vimo
