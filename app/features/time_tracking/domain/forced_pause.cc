/*
 * Tracks lock and sleep as two independent facts folded into one phase, so ending one leaves the
 * other in force. next() takes the phase apart, changes one fact and puts it together again;
 * awakeAgain() compares clock readings with the one kept at the sleep announcement.
 */
#include "app/features/time_tracking/domain/forced_pause.h"

#include "app/features/time_tracking/domain/session_timeline.h"

namespace vimo {
namespace {

// A typed key this long after the announcement wakes a machine whose wake
// was never announced; before it, input is the last of the person's work.
constexpr Duration kSleepGrace = std::chrono::seconds(10);

ForcedPausePhase phaseOf(bool locked, bool asleep) {
  if (locked) return asleep ? ForcedPausePhase::lockedAsleep : ForcedPausePhase::locked;
  return asleep ? ForcedPausePhase::asleep : ForcedPausePhase::none;
}

bool lockedIn(ForcedPausePhase phase) {
  return phase == ForcedPausePhase::locked || phase == ForcedPausePhase::lockedAsleep;
}

}  // namespace

ForcedPause next(ForcedPause pause, ForcedPauseEvent event, ClockReading now) {
  const bool locked = lockedIn(pause.phase);
  switch (event) {
    case ForcedPauseEvent::screenLocked:
      // Locking or unlocking keeps the sleep reading, which awakeAgain() still needs.
      return {phaseOf(true, pause.asleep()), pause.asleepSince};
    case ForcedPauseEvent::screenUnlocked:
      return {phaseOf(false, pause.asleep()), pause.asleepSince};
    case ForcedPauseEvent::sleepAnnounced:
      // A repeated announcement replaces the earlier reading, so measuring starts over from the
      // latest one.
      return {phaseOf(locked, true), now};
    case ForcedPauseEvent::wakeAnnounced:
    case ForcedPauseEvent::sawAwake:
      return {phaseOf(locked, false), std::nullopt};
    case ForcedPauseEvent::sessionOpenedOrClosed:
      return {};
  }
  return pause;
}

bool awakeAgain(const ForcedPause& pause, ClockReading now, double idleSeconds) {
  if (!pause.asleepSince) return false;
  const auto awakeSince = now.awake - pause.asleepSince->awake;
  // Time since boot beyond the awake time was slept: 60 s since boot with 20 s awake gives 40 s.
  const auto slept = (now.sinceBoot - pause.asleepSince->sinceBoot) - awakeSince;
  const bool sleptAndWoke = slept >= SessionTimeline::kShortestSleep;
  // After 30 s awake, idleSeconds of 5 puts the last input 25 s after the announcement; 40 puts it
  // before, which proves nothing.
  const bool typedSince =
      awakeSince > kSleepGrace && idleSeconds < std::chrono::duration<double>(awakeSince).count();
  return sleptAndWoke || typedSince;
}

std::string_view nameOf(ForcedPausePhase phase) {
  switch (phase) {
    case ForcedPausePhase::none:
      return "none";
    case ForcedPausePhase::locked:
      return "locked";
    case ForcedPausePhase::asleep:
      return "asleep";
    case ForcedPausePhase::lockedAsleep:
      return "lockedAsleep";
  }
  return "?";
}

}  // namespace vimo
