#pragma once

#include <string>

#include "app/core/time/local_date_time.h"

namespace vimo {

// HH:MM:SS with at least two hour digits that do not wrap at 24; fractions of
// a second are dropped.
std::string formatHms(Duration duration);

// A progress of 0..1 as a whole percentage, halves rounded away from zero.
int roundedPercent(double progress);

}  // namespace vimo
