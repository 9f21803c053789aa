#pragma once

#include <optional>
#include <string_view>

#include "app/core/time/clock.h"

namespace vimo {

// Why an open session is paused whatever the input devices say: the screen
// is locked, the machine sleeps, or both. Its own small machine beside the
// tracking table: the desktop's power events and the tick's observations move
// it, a start or a stop sets it back to none.
enum class ForcedPausePhase { none, locked, asleep, lockedAsleep };

enum class ForcedPauseEvent {
  screenLocked,
  screenUnlocked,
  sleepAnnounced,
  wakeAnnounced,
  // A tick saw the machine awake again although no wake was announced (a
  // resume logind does not report, a session manager that crashed): the
  // clocks show it slept, or someone typed well after the announcement,
  // which a machine about to sleep never sees.
  sawAwake,
  sessionOpenedOrClosed,
};

struct ForcedPause {
  ForcedPausePhase phase = ForcedPausePhase::none;
  // When the sleep was announced, while the machine is taken to sleep.
  std::optional<ClockReading> asleepSince;

  [[nodiscard]] bool inForce() const { return phase != ForcedPausePhase::none; }
  [[nodiscard]] bool asleep() const {
    return phase == ForcedPausePhase::asleep || phase == ForcedPausePhase::lockedAsleep;
  }
  friend bool operator==(const ForcedPause&, const ForcedPause&) = default;
};

// The one transition function; `now` is the moment of the event.
[[nodiscard]] ForcedPause next(ForcedPause pause, ForcedPauseEvent event, ClockReading now);

// Whether a tick at `now`, `idleSeconds` after the last input, sees a machine
// taken to sleep awake again (then it is `sawAwake`).
[[nodiscard]] bool awakeAgain(const ForcedPause& pause, ClockReading now, double idleSeconds);

[[nodiscard]] std::string_view nameOf(ForcedPausePhase phase);

}  // namespace vimo
