#include "app/features/time_tracking/domain/session_timeline.h"

#include <algorithm>

namespace vimo {

void SessionTimeline::observe(ClockReading now, bool forcedPause, bool userIdle) {
  // Readings of one clock never go back, but a late observation may carry an
  // older reading than one already made: it credits nothing.
  const Duration awake = std::max(Duration(0), now.awake - _last.awake);
  // The two clocks are read one after the other, so their steps differ by a
  // few microseconds even when nothing slept; no machine sleeps that briefly.
  Duration slept = now.sinceBoot - _last.sinceBoot - awake;
  if (slept < kShortestSleep) slept = Duration(0);
  (_idling ? _idle : _active) += awake;
  _idle += slept;
  if (_absence) {
    _absence->length += awake;
    if (slept > Duration(0)) _absence->slept = true;
  }
  const bool shouldIdle = forcedPause || userIdle;
  if (!_idling && shouldIdle) {
    // The user stopped typing a threshold ago; that time was idle already. A
    // sleep or lock starts now, so nothing before it moves.
    Duration moved(0);
    if (userIdle && !forcedPause) {
      moved = std::clamp(_threshold, Duration(0), _active);
      _active -= moved;
      _idle += moved;
    }
    _idling = true;
    _absence = Absence{now.wall - moved, moved};
  } else if (_idling && !shouldIdle) {
    _idling = false;
    _absence->activeBefore = _active;
    _absence->idleBefore = std::max(Duration(0), _idle - _absence->length);
    _lastAbsence = _absence;
    _absence.reset();
  }
  if (now.awake >= _last.awake) _last = now;
}

bool SessionTimeline::countLastAbsenceAsWork() {
  if (!_lastAbsence || _lastAbsence->slept || _lastAbsence->counted) return false;
  const Duration moved = std::min(_lastAbsence->length, _idle);
  _idle -= moved;
  _active += moved;
  _lastAbsence->counted = true;
  return true;
}

AbsenceCut cutAt(LocalDateTime sessionStart, const Absence& absence) {
  return {{std::nullopt, sessionStart, absence.startedAt, absence.activeBefore, absence.idleBefore,
           std::nullopt, std::nullopt},
          {std::nullopt, absence.startedAt, absence.startedAt + absence.length, absence.length,
           Duration(0), std::nullopt, std::nullopt},
          absence};
}

std::optional<AbsenceCut> SessionTimeline::cutAtLastAbsence() {
  if (!_lastAbsence || _lastAbsence->slept || _lastAbsence->counted) return std::nullopt;
  auto cut = cutAt(_startedAt, *_lastAbsence);
  _startedAt = *cut.absence.endedAt;
  _active = std::max(Duration(0), _active - cut.before.active);
  _idle = std::max(Duration(0), _idle - cut.before.idle - cut.absence.active);
  _lastAbsence.reset();
  return cut;
}

void SessionTimeline::rejoin(const AbsenceCut& cut) {
  _startedAt = cut.before.startedAt;
  _active += cut.before.active;
  _idle += cut.before.idle + cut.absence.active;
  // Unless another absence has ended since, this one is the last again.
  if (!_lastAbsence) _lastAbsence = cut.source;
}

void SessionTimeline::startEarlier(Duration by) {
  if (by <= Duration(0)) return;
  _startedAt = _startedAt - by;
  _active += by;
  // An absence that has ended came that much later into the session; one
  // going on takes its totals when it ends.
  if (_lastAbsence) _lastAbsence->activeBefore += by;
}

std::optional<Absence> SessionTimeline::absenceSoFar() const {
  if (!_absence) return std::nullopt;
  auto soFar = *_absence;
  soFar.activeBefore = _active;
  soFar.idleBefore = std::max(Duration(0), _idle - soFar.length);
  return soFar;
}

void SessionTimeline::continueAbsence() {
  _idling = true;
  _absence = Absence{_startedAt, Duration(0)};
}

LocalDateTime SessionTimeline::endAt(LocalDateTime wallNow) const {
  return std::max(wallNow, _startedAt + _active + _idle);
}

}  // namespace vimo
