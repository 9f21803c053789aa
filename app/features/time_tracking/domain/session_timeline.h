#pragma once

#include "app/core/time/local_date_time.h"

namespace vimo {

// The accountant of one running session: splits the time between observations
// into active and idle time. No timers, no I/O, never fails.
class SessionTimeline {
 public:
  SessionTimeline(LocalDateTime startedAt, Duration threshold)
      : _startedAt(startedAt), _threshold(threshold), _lastObservedAt(startedAt) {}

  // Credits the step since the last observation to the state that held, then
  // enters or leaves idle. Entering idle through the input devices alone moves
  // the threshold's worth of time (at most all active time) from active to idle.
  void observe(LocalDateTime now, bool forcedPause, bool userIdle);

  [[nodiscard]] LocalDateTime startedAt() const { return _startedAt; }
  [[nodiscard]] Duration threshold() const { return _threshold; }
  [[nodiscard]] Duration active() const { return _active; }
  [[nodiscard]] Duration idle() const { return _idle; }
  [[nodiscard]] LocalDateTime lastObservedAt() const { return _lastObservedAt; }
  [[nodiscard]] bool idling() const { return _idling; }

 private:
  LocalDateTime _startedAt;
  Duration _threshold;
  Duration _active{0};
  Duration _idle{0};
  LocalDateTime _lastObservedAt;
  bool _idling = false;
};

}  // namespace vimo
