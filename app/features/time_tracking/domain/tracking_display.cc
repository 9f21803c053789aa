/*
 * Turns today's total and the goal into a progress fraction.
 */
#include "app/features/time_tracking/domain/tracking_display.h"

#include <algorithm>

namespace vimo {

double TrackingDisplay::goalProgress() const {
  const auto goalSeconds = wholeSeconds(goal().get());
  if (goalSeconds == 0) return 0.0;
  const double progress =
      static_cast<double>(wholeSeconds(todayTotal())) / static_cast<double>(goalSeconds);
  // Ten hours on an eight-hour goal give 1.25, returned as 1.
  return std::clamp(progress, 0.0, 1.0);
}

}  // namespace vimo
