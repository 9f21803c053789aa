#pragma once

#include <optional>

#include "app/core/time/clock.h"
#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// One time away from the keyboard within a session: input idleness or a
// screen lock, from the moment its idle time began until input came back.
struct Absence {
  LocalDateTime startedAt;
  // The idle time it added while the machine was awake.
  Duration length{0};
  // The machine slept during it: a sleeping machine is never work, so such an
  // absence is never counted as work.
  bool slept = false;
  // The person counted it as work: its length moved from idle to active.
  bool counted = false;
  // The session's totals when it began, known once it has ended.
  Duration activeBefore{0};
  Duration idleBefore{0};
};

// A session cut at an absence: the part before it and the absence itself, as
// sessions of their own (their targets are the caller's to set), and the
// absence they came from.
struct AbsenceCut {
  WorkSession before;
  WorkSession absence;
  Absence source;
};

// The cut of the session that started at `sessionStart` at one of its
// absences (that has ended).
AbsenceCut cutAt(LocalDateTime sessionStart, const Absence& absence);

// The accountant of one running session: splits the time between observations
// into active and idle time. No timers, no I/O, never fails.
//
// Steps are measured on the clocks that only move forward, never on the wall
// clock: moving the wall clock adds or removes no time, and time the machine
// spent asleep is idle whatever the session was doing when it fell asleep.
class SessionTimeline {
 public:
  static constexpr Duration kShortestSleep = std::chrono::milliseconds(100);

  SessionTimeline(ClockReading startedAt, Duration threshold)
      : _startedAt(startedAt.wall), _threshold(threshold), _last(startedAt) {}

  // Credits the awake part of the step since the last observation to the state
  // that held and the slept part to idle, then enters or leaves idle. Entering
  // idle through the input devices alone moves the threshold's worth of time
  // (at most all active time) from active to idle.
  void observe(ClockReading now, bool forcedPause, bool userIdle);

  // The end to store for a session observed last at `wallNow`: never before its
  // start plus the time it counted, so a wall clock set back cannot give a
  // session that ends before it starts or counts more than its span.
  [[nodiscard]] LocalDateTime endAt(LocalDateTime wallNow) const;

  // The last absence that has ended; an absence still going on is not it.
  [[nodiscard]] const std::optional<Absence>& lastAbsence() const { return _lastAbsence; }
  // The absence going on, as if it ended at the last observation: where a
  // split at midnight ends the old day's part of it.
  [[nodiscard]] std::optional<Absence> absenceSoFar() const;
  // This session begins away: it carries on an absence that a split at
  // midnight ended in the previous day's part.
  void continueAbsence();
  // Moves the last absence's length from idle to active time, once. False when
  // there is none, it was counted already, or the machine slept during it.
  bool countLastAbsenceAsWork();
  // Cuts the session at its last absence (one that could be counted as
  // work): returns the part before it and the absence, and from then on holds
  // only the time since the return, as a session that started then.
  std::optional<AbsenceCut> cutAtLastAbsence();
  // Undoes a cut whose parts could not be stored; time observed since stays.
  void rejoin(const AbsenceCut& cut);
  // The session began `by` earlier than it was started (the person forgot to
  // press start): that time counts as active, before everything observed.
  void startEarlier(Duration by);

  [[nodiscard]] LocalDateTime startedAt() const { return _startedAt; }
  [[nodiscard]] Duration threshold() const { return _threshold; }
  // A threshold changed in Settings counts from the next observation.
  void setThreshold(Duration threshold) { _threshold = threshold; }
  [[nodiscard]] Duration active() const { return _active; }
  [[nodiscard]] Duration idle() const { return _idle; }
  [[nodiscard]] LocalDateTime lastObservedAt() const { return _last.wall; }
  [[nodiscard]] bool idling() const { return _idling; }

 private:
  LocalDateTime _startedAt;
  Duration _threshold;
  Duration _active{0};
  Duration _idle{0};
  ClockReading _last;
  bool _idling = false;
  // The absence going on while idling, and the last one that ended.
  std::optional<Absence> _absence;
  std::optional<Absence> _lastAbsence;
};

}  // namespace vimo
