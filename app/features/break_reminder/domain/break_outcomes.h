#pragma once

#include "app/core/async/task.h"
#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/break_screen.h"

namespace vimo {

// What became of a break: taken to its end, taken by an absence as long as
// it, moved on five minutes, or skipped.
enum class BreakOutcome { taken, takenByAbsence, postponed, skipped };

// A period's breaks, as the statistics show them; "taken" counts those an
// absence took too.
struct BreakCounts {
  int taken = 0;
  int postponed = 0;
  int skipped = 0;

  [[nodiscard]] bool none() const { return taken == 0 && postponed == 0 && skipped == 0; }
  friend bool operator==(const BreakCounts&, const BreakCounts&) = default;
};

// Each break's outcome, kept on this device only: what one machine's breaks
// were says nothing of another's, so they never travel.
class BreakOutcomes {
 public:
  virtual ~BreakOutcomes() = default;
  virtual async::Task<void> record(BreakKind kind, BreakOutcome outcome, LocalDateTime at) = 0;
  // The outcomes recorded in [from, to).
  virtual async::Task<BreakCounts> countsBetween(LocalDateTime from, LocalDateTime to) = 0;
};

}  // namespace vimo
