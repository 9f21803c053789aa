#pragma once

#include <cstdint>
#include <string_view>

#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

// Where the tracking of one instance stands. `autoPaused`: nobody typed for the
// idle threshold; `forcedPause`: the screen is locked or the machine asleep;
// `stopFailing`: a stop could not store the session, which stays open as it
// stood at that press until a later stop stores it; `closed`: the owner let
// go, nothing runs any more and an open session is left to its checkpoint.
enum class TrackingPhase { stopped, running, autoPaused, forcedPause, stopFailing, closed };

// What can happen to it. The three `saw…` events are what the session's last
// observation (a tick) found; `stored` and `storeFailed` answer a stop;
// `dayTurned` is a tick on a later day than the session's, `splitEnded` the
// end of the split it asked for (done, failed so that the next tick tries
// again, or given up because its session had gone).
enum class TrackingEvent {
  start,
  sawActive,
  sawIdle,
  sawForced,
  sleepAnnounced,
  woke,
  stopPressed,
  stored,
  storeFailed,
  dayTurned,
  splitEnded,
  close,
};

// What the owner of the state does after a transition, as flags.
enum class TrackingEffect : std::uint32_t {
  none = 0,
  // Ticks, power events and the sleep inhibitor begin.
  openSession = 1U << 0,
  // Ticks and power events end, the sleep inhibitor lets go.
  closeSession = 1U << 1,
  // Elapsed and idle time are shown as the timeline has them.
  publish = 1U << 2,
  writeCheckpoint = 1U << 3,
  // The checkpoint is written before the machine may sleep.
  checkpointThenAllowSleep = 1U << 4,
  allowSleep = 1U << 5,
  holdSleep = 1U << 6,
  storeSession = 1U << 7,
  clearCheckpoint = 1U << 8,
  refreshToday = 1U << 9,
  // The part of the session on the previous day is stored, a new one begins
  // and is shown; ticks wait until it has.
  splitDay = 1U << 10,
};

[[nodiscard]] constexpr TrackingEffect operator|(TrackingEffect a, TrackingEffect b) {
  return static_cast<TrackingEffect>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
[[nodiscard]] constexpr bool has(TrackingEffect effects, TrackingEffect one) {
  return (static_cast<std::uint32_t>(effects) & static_cast<std::uint32_t>(one)) != 0;
}

struct TrackingState {
  TrackingPhase phase = TrackingPhase::stopped;
  // A split at midnight is queued: ticks wait for it.
  bool splittingDay = false;
  // Changes whenever a session opens or a stop begins; work that began in an
  // older generation (a tick waiting for its idle answer) is stale.
  std::uint64_t generation = 0;

  friend bool operator==(const TrackingState&, const TrackingState&) = default;
};

struct TrackingStep {
  TrackingState state;
  TrackingEffect effects = TrackingEffect::none;

  friend bool operator==(const TrackingStep&, const TrackingStep&) = default;
};

// The one transition function: every change of phase goes through it. An
// event a phase has no use for leaves the state as it was and does nothing.
[[nodiscard]] TrackingStep next(TrackingState state, TrackingEvent event);

// A session is open: it counts time and a stop stores it.
[[nodiscard]] bool isOpen(TrackingPhase phase);
// A session is open and ticking: its observations count.
[[nodiscard]] bool isTicking(TrackingPhase phase);
// What the screens show for a phase. A failing stop shows the session running,
// its time frozen at the press; nothing is shown for `closed`.
[[nodiscard]] TrackingStatus statusOf(TrackingPhase phase);

[[nodiscard]] std::string_view nameOf(TrackingPhase phase);
[[nodiscard]] std::string_view nameOf(TrackingEvent event);

}  // namespace vimo
