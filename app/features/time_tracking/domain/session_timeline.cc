#include "app/features/time_tracking/domain/session_timeline.h"

#include <algorithm>

namespace vimo {

void SessionTimeline::observe(LocalDateTime now, bool forcedPause, bool userIdle) {
  const Duration delta = now - _lastObservedAt;
  // A clock that stood still or went back credits nothing.
  if (delta > Duration(0)) {
    (_idling ? _idle : _active) += delta;
  }
  const bool shouldIdle = forcedPause || userIdle;
  if (!_idling && shouldIdle) {
    // The user stopped typing a threshold ago; that time was idle already. A
    // sleep or lock starts now, so nothing before it moves.
    if (userIdle && !forcedPause) {
      const Duration moved = std::clamp(_threshold, Duration(0), _active);
      _active -= moved;
      _idle += moved;
    }
    _idling = true;
  } else if (_idling && !shouldIdle) {
    _idling = false;
  }
  _lastObservedAt = now;
}

}  // namespace vimo
