/*
 * Tests a requested start against the current start, then midnight, then the latest end among
 * earlier stored sessions, and returns the first refusal that applies.
 */
#include "app/features/time_tracking/domain/earlier_start.h"

namespace vimo {

std::optional<EarlierStartRefusal> earlierStartRefusal(LocalDateTime requested,
                                                       LocalDateTime currentStart,
                                                       const std::vector<WorkSession>& stored) {
  if (requested >= currentStart) return EarlierStartRefusal{EarlierStartProblem::notEarlier, {}};
  // A session never spans midnight: the split at midnight would have cut it.
  if (requested < currentStart.startOfDay())
    return EarlierStartRefusal{EarlierStartProblem::beforeMidnight, {}};
  std::optional<LocalDateTime> previousEnd;
  for (const auto& session : stored) {
    if (session.startedAt >= currentStart) continue;
    // Without a stored end, the counted time gives one: 09:00 with 50 min active and 10 min idle
    // ends at 10:00.
    const auto end = session.endedAt.value_or(session.startedAt + session.active + session.idle);
    if (!previousEnd || end > *previousEnd) previousEnd = end;
  }
  // A start exactly at the previous end is accepted.
  if (previousEnd && requested < *previousEnd)
    return EarlierStartRefusal{EarlierStartProblem::beforePreviousEnd, previousEnd};
  return std::nullopt;
}

}  // namespace vimo
