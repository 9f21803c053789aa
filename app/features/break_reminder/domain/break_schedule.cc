/*
 * Picks the next break, overdue ones being due in zero: by default, 9 and 48 minutes elapsed leave
 * 1 and 2, so rest wins.
 */
#include "app/features/break_reminder/domain/break_schedule.h"

#include <algorithm>

namespace vimo {

NextBreak nextBreak(Duration sinceMicro, Duration sinceRest, const BreakTimes& times) {
  const auto micro = std::max(Duration(0), times.microEvery - sinceMicro);
  const auto rest = std::max(Duration(0), times.restEvery - sinceRest);
  if (rest <= micro + kRestTakesMicrosPlace) return {BreakKind::rest, rest};
  return {BreakKind::micro, micro};
}

}  // namespace vimo
