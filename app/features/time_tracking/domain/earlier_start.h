#pragma once

#include <optional>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// Why the open session (or one about to start) cannot begin at the time
// asked: a person who forgot to press start moves it back, never into time
// already stored nor into the day before.
enum class EarlierStartProblem { notTracking, notEarlier, beforeMidnight, beforePreviousEnd };

struct EarlierStartRefusal {
  EarlierStartProblem problem;
  // With beforePreviousEnd: where the previous session ends, the earliest
  // start there is.
  std::optional<LocalDateTime> previousEnd;
  friend bool operator==(const EarlierStartRefusal&, const EarlierStartRefusal&) = default;
};

// Whether a session that starts at `currentStart` (now, for one not started
// yet) may start at `requested` instead, given the stored sessions of its
// day. Nothing: it may.
[[nodiscard]] std::optional<EarlierStartRefusal> earlierStartRefusal(
    LocalDateTime requested, LocalDateTime currentStart, const std::vector<WorkSession>& stored);

}  // namespace vimo
