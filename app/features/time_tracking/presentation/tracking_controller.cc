#include "app/features/time_tracking/presentation/tracking_controller.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/core/async/fire_and_forget.h"
#include "app/database/sql_value.h"

namespace vimo {
namespace {

// Fire-and-forget where the caller has nothing to say about a failure.
async::Task<void> ignoringErrors(async::Task<void> task) {
  try {
    co_await task;
  } catch (...) {
  }
}

// A failed update is an answer that could not be applied.
async::Task<bool> ignoringFailure(async::Task<bool> task) {
  try {
    co_return co_await task;
  } catch (...) {
    co_return false;
  }
}

// The question's answer has nothing to tell whoever pressed the button.
async::Task<void> ignoringResult(async::Task<AbsenceAnswer> task) { co_await task; }

// The notification's button ids.
constexpr const char* kKeepChoice = "keep";
constexpr const char* kLeaveChoice = "leave";

}  // namespace

TrackingController::TrackingController(Dependencies dependencies)
    : _deps(std::move(dependencies)),
      _clock(*_deps.clock),
      _recovery(taskScope(), _deps.checkpointStore, _deps.saveWorkSession) {
  _refusalValue.set(_deps.refusal);
  _checkpointProblems.emplace(_deps.checkpointStore->unwritable().subscribe(
      [this](const std::optional<std::string>&) { _publishUnprotected(); }));
  _publishUnprotected();
}

void TrackingController::_publishUnprotected() {
  const auto& unwritable = _deps.checkpointStore->unwritable().get();
  _unprotectedValue.set(unwritable ? unwritable : _recoveryProblem);
}

// This class's own onClose, whatever derives from it: its timers must not
// outlive it.
TrackingController::~TrackingController() {
  closeTaskScope();
  TrackingController::onClose();
}

void TrackingController::onInit() {
  async::startWithoutWaiting(_loadSettings(), "loading the tracking settings");
  // Queued first, so that nothing can start a session (and overwrite the
  // checkpoint) before the interrupted one has been stored.
  async::startWithoutWaiting(_operations.enqueue<void>([this] { return _recoverThenRefresh(); }),
                             "recovering the interrupted session");
}

void TrackingController::onClose() {
  _checkpointProblems.reset();
  _midnight.reset();
  _recoveryRetry.reset();
  // Without a time: the clock may be gone already when this runs from the
  // destructor, and closing writes no checkpoint.
  _perform(_apply(TrackingEvent::close), std::nullopt);
}

TrackingEffect TrackingController::_apply(TrackingEvent event) {
  const auto step = next(_state, event);
  _state = step.state;
  return step.effects;
}

void TrackingController::_perform(TrackingEffect effects, std::optional<LocalDateTime> at) {
  if (has(effects, TrackingEffect::closeSession)) {
    // A stopped session's absences are no longer asked about here.
    _moveAwayQuestion(AwayQuestionEvent::sessionStopped);
    _absenceCountableValue.set(false);
    _ticker.reset();
    _powerSubscription.reset();
    _deps.sleepInhibitor->release();
  }
  if (has(effects, TrackingEffect::publish)) _publishTimeline();
  if (has(effects, TrackingEffect::writeCheckpoint)) _writeCheckpoint(at ? *at : _clock.now());
  if (has(effects, TrackingEffect::openSession)) {
    _deps.sleepInhibitor->hold();
    _powerSubscription.emplace(_deps.idleDetector->powerEvents().listen(
        [this](PowerEvent event) { _onPowerEvent(event); },
        [](const std::string&) { /* error events on this stream are ignored */ }));
    _ticker = _deps.timers->periodic(
        kTickPeriod, [this] { async::startWithoutWaiting(_tick(), "tracking tick"); });
  }
  if (has(effects, TrackingEffect::holdSleep)) _deps.sleepInhibitor->hold();
  if (has(effects, TrackingEffect::allowSleep)) _deps.sleepInhibitor->release();
}

async::Task<void> TrackingController::toggle() {
  return _operations.enqueue<void>([this] { return _toggle(); });
}

async::Task<void> TrackingController::startSince(Duration ago) {
  return _operations.enqueue<void>([this, ago] { return _start(ago); });
}

async::Task<std::optional<EarlierStartRefusal>> TrackingController::moveStartTo(
    LocalDateTime start) {
  return _operations.enqueue<std::optional<EarlierStartRefusal>>(
      [this, start] { return _moveStartTo(start); });
}

async::Task<std::optional<EarlierStartRefusal>> TrackingController::startFrom(LocalDateTime start) {
  return _operations.enqueue<std::optional<EarlierStartRefusal>>(
      [this, start] { return _startFrom(start); });
}

async::Task<std::optional<EarlierStartRefusal>> TrackingController::playTargetFrom(
    std::int64_t projectId, std::optional<std::int64_t> taskId, LocalDateTime start) {
  return _operations.enqueue<std::optional<EarlierStartRefusal>>(
      [this, projectId, taskId, start] { return _playTargetFrom(projectId, taskId, start); });
}

async::Task<std::optional<WordsProblem>> TrackingController::setWords(SessionWords words) {
  return _operations.enqueue<std::optional<WordsProblem>>(
      [this, words = std::move(words)] { return _setWords(words); });
}

async::Task<std::optional<WordsProblem>> TrackingController::_setWords(SessionWords words) {
  if (auto problem = wordsProblem(words)) co_return problem;
  if (!_timeline || _stoppedAt || !isOpen(_state.phase)) co_return WordsProblem::noSession;
  _wordsValue.set(std::move(words));
  // In the checkpoint now: a crash keeps what was typed, never a database
  // write per key.
  _writeCheckpoint(_clock.now());
  co_return std::nullopt;
}

async::Task<bool> TrackingController::switchTarget(std::optional<std::int64_t> projectId,
                                                   std::optional<std::int64_t> taskId) {
  return _operations.enqueue<bool>(
      [this, projectId, taskId] { return _switchTarget(projectId, taskId); });
}

async::Task<std::vector<WorkSession>> TrackingController::_storedOnDayOf(LocalDateTime at) {
  if (!_deps.sessions) co_return std::vector<WorkSession>{};
  const auto day = at.startOfDay();
  co_return co_await _deps.sessions->sessionsBetween(day, day.addDays(1).startOfDay());
}

// Only a session that counts time moves: a stop that failed keeps the
// session it tried to store.
async::Task<std::optional<EarlierStartRefusal>> TrackingController::_moveStartTo(
    LocalDateTime start) {
  if (!_timeline || _stoppedAt || !isOpen(_state.phase))
    co_return EarlierStartRefusal{EarlierStartProblem::notTracking, {}};
  const auto stored = co_await _storedOnDayOf(_timeline->startedAt());
  if (!_timeline || _stoppedAt) co_return EarlierStartRefusal{EarlierStartProblem::notTracking, {}};
  if (auto why = earlierStartRefusal(start, _timeline->startedAt(), stored)) co_return why;
  _timeline->startEarlier(_timeline->startedAt() - start);
  _publishTimeline();
  _writeCheckpoint(_clock.now());
  co_return std::nullopt;
}

async::Task<std::optional<EarlierStartRefusal>> TrackingController::_startFrom(
    LocalDateTime start) {
  if (_timeline) co_return co_await _moveStartTo(start);
  const auto now = _clock.now();
  if (auto why = earlierStartRefusal(start, now, co_await _storedOnDayOf(now))) co_return why;
  co_await _start(_clock.now() - start);
  co_return std::nullopt;
}

async::Task<std::optional<EarlierStartRefusal>> TrackingController::_playTargetFrom(
    std::int64_t projectId, std::optional<std::int64_t> taskId, LocalDateTime start) {
  if (_timeline) {
    if (isTrackingTarget(projectId, taskId)) co_return co_await _moveStartTo(start);
    co_return EarlierStartRefusal{EarlierStartProblem::beforePreviousEnd, _clock.now()};
  }
  if (_refusalValue.get() != TrackingRefusal::none) co_return std::nullopt;
  const auto now = _clock.now();
  if (auto why = earlierStartRefusal(start, now, co_await _storedOnDayOf(now))) co_return why;
  _currentProjectIdValue.set(projectId);
  _currentTaskIdValue.set(taskId);
  co_await _start(_clock.now() - start);
  co_return std::nullopt;
}

async::Task<bool> TrackingController::_switchTarget(std::optional<std::int64_t> projectId,
                                                    std::optional<std::int64_t> taskId) {
  if (!_timeline || _stoppedAt || !isOpen(_state.phase)) co_return false;
  _currentProjectIdValue.set(projectId);
  _currentTaskIdValue.set(projectId ? taskId : std::nullopt);
  _writeCheckpoint(_clock.now());
  co_return true;
}

async::Task<void> TrackingController::stop() {
  return _operations.enqueue<void>([this] { return _stop(); });
}

async::Task<void> TrackingController::playTarget(std::int64_t projectId,
                                                 std::optional<std::int64_t> taskId) {
  return _operations.enqueue<void>(
      [this, projectId, taskId] { return _playTarget(projectId, taskId); });
}

async::Task<void> TrackingController::storeBeforeQuit() {
  return _operations.enqueue<void>([this] { return _storeBeforeQuit(); });
}

async::Task<void> TrackingController::_storeBeforeQuit() {
  // The screens go with the program: nothing is to follow this stop (work
  // started now would outlive what it uses).
  _quitting = true;
  if (!isOpen(_state.phase)) co_return;
  try {
    co_await _stop();
  } catch (...) {
    // _stop has rewritten the checkpoint at the session's end; the next start
    // stores it from there.
  }
}

async::Task<void> TrackingController::forgetTarget(std::int64_t projectId,
                                                   std::optional<std::int64_t> taskId) {
  // Queued: a start already asked for tracks what it was asked to, then this
  // takes effect for the next one.
  return _operations.enqueue<void>([this, projectId, taskId] {
    if (_currentProjectIdValue.get() == projectId) {
      if (!taskId) {
        _currentProjectIdValue.set(std::nullopt);
        _currentTaskIdValue.set(std::nullopt);
      } else if (_currentTaskIdValue.get() == taskId) {
        _currentTaskIdValue.set(std::nullopt);
      }
    }
    return async::completedTask();
  });
}

bool TrackingController::isTrackingTarget(std::int64_t projectId,
                                          std::optional<std::int64_t> taskId) const {
  return isRunning() && _currentProjectIdValue.get() == projectId &&
         _currentTaskIdValue.get() == taskId;
}

void TrackingController::setGoalMessages(std::string title, std::string body) {
  _goalTitle = std::move(title);
  _goalBody = std::move(body);
}

async::Task<void> TrackingController::_loadSettings() {
  _idleThreshold = co_await _deps.settings->idleThreshold();
  _awayQuestionAfter = co_await _deps.settings->awayQuestionAfter();
  _goalValue.set(co_await _deps.settings->dailyGoal());
}

async::Task<void> TrackingController::applySettingsChange() {
  return _operations.enqueue<void>([this] { return _applySettingsChange(); });
}

async::Task<void> TrackingController::_applySettingsChange() {
  co_await _loadSettings();
  if (_timeline) _timeline->setThreshold(_idleThreshold);
}

async::Task<void> TrackingController::_recoverThenRefresh() {
  // The checkpoint of another running instance is its live session, not a
  // crashed one; an instance without a data folder has none.
  if (_refusalValue.get() == TrackingRefusal::otherInstance ||
      _refusalValue.get() == TrackingRefusal::noDataFolder) {
    _recoveryPending = false;
  }
  // Nothing was ever stored where no data folder is: today is empty.
  if (_refusalValue.get() == TrackingRefusal::noDataFolder) co_return;
  try {
    if (!co_await _recoverIfPending()) co_return;
    co_await _refreshToday();
  } catch (const db::NewerDatabaseError&) {
    // Nothing can be stored in it: a session started now would be lost at its
    // stop. The checkpoint stays for the version that wrote the database.
    _refusalValue.set(TrackingRefusal::newerData);
  }
}

async::Task<bool> TrackingController::_recoverIfPending() {
  if (!_recoveryPending) co_return true;
  try {
    const bool stored = co_await _recovery.call();
    _recoveryPending = false;
    _recoveryRetry.reset();
    _recoveryProblem.reset();
    _publishUnprotected();
    if (stored) _announceStored();
  } catch (const db::NewerDatabaseError&) {
    throw;
  } catch (const std::exception& e) {
    if (!std::exchange(_reportedRecoveryFailure, true)) {
      g_printerr("vimo: the interrupted session could not be stored yet (%s); trying again\n",
                 e.what());
    }
    _recoveryProblem = e.what();
    _publishUnprotected();
    _armRecoveryRetry();
    co_return false;
  }
  // A session started meanwhile had its checkpoint held back: it has the
  // slot now.
  if (_timeline && isOpen(_state.phase)) co_await _saveCheckpoint(_clock.now());
  co_return true;
}

void TrackingController::_armRecoveryRetry() {
  if (_state.phase == TrackingPhase::closed) return;
  _recoveryRetry = _deps.timers->oneShot(kRecoveryRetryPeriod, [this] {
    async::startWithoutWaiting(_operations.enqueue<void>([this] { return _recoverThenRefresh(); }),
                               "recovering the interrupted session");
  });
}

async::Task<void> TrackingController::_saveCheckpoint(LocalDateTime at) {
  if (_recoveryPending || !_timeline) return async::completedTask();
  return ignoringErrors(_deps.checkpointStore->save(_checkpointAt(at)));
}

async::Task<void> TrackingController::_clearCheckpoint() {
  if (_recoveryPending) return async::completedTask();
  return ignoringErrors(_deps.checkpointStore->clear());
}

void TrackingController::follow(std::shared_ptr<StoredSessionsFeed> feed) {
  _feed = std::move(feed);
  _storedSessions = _feed->subscribe([this] {
    if (_announcing) return;
    async::startWithoutWaiting(_refreshToday(), "refreshing today's total");
    if (_deps.sessions && _timeline) {
      // Queued behind a stop or a start already asked for.
      async::startWithoutWaiting(_operations.enqueue<void>([this] { return _followTarget(); }),
                                 "following the tracked target");
    }
  });
}

async::Task<void> TrackingController::_followTarget() {
  if (!_timeline) co_return;
  const SessionRepository::Target before{_currentProjectIdValue.get(), _currentTaskIdValue.get()};
  if (!before.projectId && !before.taskId) co_return;
  const auto now = co_await _deps.sessions->followTarget(before, _timeline->startedAt());
  if (!_timeline || now == before) co_return;
  _currentProjectIdValue.set(now.projectId);
  _currentTaskIdValue.set(now.taskId);
}

void TrackingController::_announceStored() {
  // The board's times and the statistics read the stored sessions again, so
  // they agree with today's total at once, not after some unrelated change.
  if (!_feed || _quitting) return;
  _announcing = true;
  _feed->announce();
  _announcing = false;
}

std::optional<LocalDateTime> TrackingController::openSince() const {
  if (!_timeline) return std::nullopt;
  return _timeline->startedAt();
}

async::Task<void> TrackingController::_refreshToday() {
  _todayBaseValue.set(co_await _deps.getTodayActiveDuration->call());
  _armMidnight();
}

void TrackingController::_armMidnight() {
  if (_state.phase == TrackingPhase::closed) return;
  // While stopped, the day is looked at once a minute, and today's total read
  // afresh once it has changed. Not one timer to midnight: timers run on the
  // monotonic clock, which stands still while the machine sleeps, so a laptop
  // closed overnight would show yesterday's total until late in the morning.
  // While a session runs, its first tick of the new day splits it and reads
  // the total.
  const auto now = _clock.now();
  _todayOf = now.startOfDay();
  const auto untilMidnight = now.startOfDay().addDays(1).startOfDay() - now + seconds(1);
  _midnight = _deps.timers->oneShot(std::min<Duration>(untilMidnight, kDayCheckPeriod), [this] {
    if (_state.phase != TrackingPhase::stopped) return;
    if (_clock.now().startOfDay() == _todayOf) {
      _armMidnight();
      return;
    }
    async::startWithoutWaiting(_newDayWhileStopped(), "the new day");
  });
}

async::Task<void> TrackingController::_newDayWhileStopped() {
  co_await _refreshToday();
  _announceStored();
}

async::Task<void> TrackingController::_toggle() {
  if (_state.phase == TrackingPhase::stopped) return _start();
  return _stop();
}

async::Task<void> TrackingController::_playTarget(std::int64_t projectId,
                                                  std::optional<std::int64_t> taskId) {
  if (_statusValue.get() != TrackingStatus::stopped) {
    const bool sameTarget =
        _currentProjectIdValue.get() == projectId && _currentTaskIdValue.get() == taskId;
    co_await _stop();
    if (sameTarget) co_return;
  }
  if (_refusalValue.get() != TrackingRefusal::none) co_return;
  _currentProjectIdValue.set(projectId);
  _currentTaskIdValue.set(taskId);
  co_await _start();
}

async::Task<void> TrackingController::_start(Duration ago) {
  if (_refusalValue.get() != TrackingRefusal::none) co_return;
  co_await _loadSettings();
  if (_state.phase != TrackingPhase::stopped) co_return;
  // Tried once more before this session could take the checkpoint's slot;
  // while it still fails, the session tracks and its checkpoint waits.
  if (_recoveryPending) {
    try {
      co_await _recoverIfPending();
    } catch (const db::NewerDatabaseError&) {
      _refusalValue.set(TrackingRefusal::newerData);
      co_return;
    }
    if (_state.phase != TrackingPhase::stopped) co_return;
  }
  const auto now = _clock.reading();
  // Started earlier on every clock alike: the first observation credits the
  // time between as active, awake time.
  ago = std::clamp(ago, Duration(0), std::min(now.awake, now.wall - now.wall.startOfDay()));
  _timeline.emplace(ClockReading{now.wall - ago, now.awake - ago, now.sinceBoot - ago},
                    _idleThreshold);
  // A new session begins with nothing said of it.
  _wordsValue.set({});
  // The stopped session's absence is no longer the last one.
  _stoppedAbsence.reset();
  _priorDayAbsence.reset();
  _priorDayContinues = false;
  _moveAwayQuestion(AwayQuestionEvent::sessionStarted);
  _publishAbsence();
  _inputIdleSeconds = 0.0;
  _day = SessionDay::of(now.wall);
  _forcedPause = next(_forcedPause, ForcedPauseEvent::sessionOpenedOrClosed, _clock.reading());
  _lastCheckpointAt = now.awake;
  _perform(_apply(TrackingEvent::start), now.wall);
}

async::Task<void> TrackingController::_storeTimeline(LocalDateTime endedAt) {
  const auto& timeline = *_timeline;
  return _deps.saveWorkSession->call({std::nullopt, timeline.startedAt(), timeline.endAt(endedAt),
                                      timeline.active(), timeline.idle(),
                                      _currentProjectIdValue.get(), _currentTaskIdValue.get(),
                                      _wordsValue.get()});
}

async::Task<void> TrackingController::_stop() {
  const auto pressed = _apply(TrackingEvent::stopPressed);
  if (pressed == TrackingEffect::none) co_return;  // closed
  _perform(pressed, std::nullopt);
  if (has(pressed, TrackingEffect::storeSession)) {
    if (!_stoppedAt) {
      const auto now = _clock.reading();
      _timeline->observe(now, false, false);
      _stoppedAt = _timeline->endAt(now.wall);
      _perform(_apply(TrackingEvent::sawActive), now.wall);
    }
    try {
      co_await _storeTimeline(*_stoppedAt);
    } catch (...) {
      _stopFailedValue.set(true);
      _perform(_apply(TrackingEvent::storeFailed), *_stoppedAt);
      throw;
    }
  }
  const auto stored = _apply(TrackingEvent::stored);
  if (const auto& absence = _timeline->lastAbsence()) {
    _stoppedAbsence = StoppedAbsence{_timeline->startedAt(), *absence};
  } else if (_priorDayAbsence && !_priorDayContinues) {
    // Ended before midnight, still unanswered: answered after the stop, it
    // is counted in the session stored for that day.
    _stoppedAbsence = _priorDayAbsence;
  }
  _priorDayAbsence.reset();
  _priorDayContinues = false;
  _stoppedAt.reset();
  _stopFailedValue.set(false);
  _wordsValue.set({});
  if (has(stored, TrackingEffect::clearCheckpoint)) co_await _clearCheckpoint();
  _lastCheckpointAt.reset();
  _timeline.reset();
  _day.reset();
  _forcedPause = next(_forcedPause, ForcedPauseEvent::sessionOpenedOrClosed, _clock.reading());
  _perform(stored, std::nullopt);
  _publishAbsence();
  if (has(stored, TrackingEffect::refreshToday)) co_await _refreshToday();
  _announceStored();
}

void TrackingController::_onPowerEvent(PowerEvent event) {
  const auto now = _clock.reading();
  switch (event) {
    case PowerEvent::willSleep:
      _forcedPause = next(_forcedPause, ForcedPauseEvent::sleepAnnounced, now);
      _enterSleep();
      break;
    case PowerEvent::screenLocked:
      _forcedPause = next(_forcedPause, ForcedPauseEvent::screenLocked, now);
      break;
    case PowerEvent::didWake:
      _forcedPause = next(_forcedPause, ForcedPauseEvent::wakeAnnounced, now);
      _perform(_apply(TrackingEvent::woke), std::nullopt);
      break;
    case PowerEvent::screenUnlocked:
      _forcedPause = next(_forcedPause, ForcedPauseEvent::screenUnlocked, now);
      break;
  }
}

void TrackingController::_endSleepPauseIfAwake(ClockReading now, double idleSeconds) {
  if (awakeAgain(_forcedPause, now, idleSeconds))
    _forcedPause = next(_forcedPause, ForcedPauseEvent::sawAwake, now);
}

void TrackingController::_enterSleep() {
  // The machine usually sleeps before the next tick: account up to now and
  // pause at once, then let it sleep. The time asleep is idle whatever the
  // state (the timeline sees it as the gap between its two clocks).
  const auto effects = _apply(TrackingEvent::sleepAnnounced);
  const auto now = _clock.reading();
  if (has(effects, TrackingEffect::publish)) _timeline->observe(now, true, false);
  _perform(effects, now.wall);
  if (has(effects, TrackingEffect::checkpointThenAllowSleep)) {
    _lastCheckpointAt = now.awake;
    async::startWithoutWaiting(_writeCheckpointThenAllowSleep(now.wall), "checkpoint before sleep");
  }
}

async::Task<void> TrackingController::_writeCheckpointThenAllowSleep(LocalDateTime at) {
  co_await _saveCheckpoint(at);
  _deps.sleepInhibitor->release();
}

void TrackingController::_publishTimeline() {
  _elapsedValue.set(_timeline ? _timeline->active() : Duration(0));
  _idleValue.set(_timeline ? _timeline->idle() : Duration(0));
  _statusValue.set(statusOf(_state.phase));
}

async::Task<void> TrackingController::_tick() {
  const auto counts = [this] { return isTicking(_state.phase) && !_state.splittingDay; };
  if (!counts()) co_return;
  const auto generation = _state.generation;
  double idleSeconds = 0.0;
  try {
    idleSeconds = co_await _deps.idleDetector->idleSeconds();
  } catch (...) {
    idleSeconds = 0.0;  // a failing query never pauses a session
  }
  // The session may have ended, or its day begun to split, while we waited.
  if (generation != _state.generation || !counts()) co_return;
  const auto reading = _clock.reading();
  const auto now = reading.wall;
  // NaN compares false: never idle.
  const bool userIdle = idleSeconds >= static_cast<double>(wholeSeconds(_idleThreshold));
  _endSleepPauseIfAwake(reading, idleSeconds);
  const bool forced = _forcedPause.inForce() || _onBreak;
  const bool wasIdling = _timeline->idling();
  _timeline->observe(reading, forced, userIdle);
  _followAbsences(wasIdling);
  const double heldFor = std::exchange(_inputIdleSeconds, idleSeconds);
  // A return that paused nothing; one that did ends a pause, which says so.
  if (!wasIdling && !_timeline->idling() && idleSeconds < heldFor && heldFor >= 1.0) {
    _inputReturnValue.set(
        {_inputReturnValue.get().serial + 1,
         std::chrono::duration_cast<Duration>(std::chrono::duration<double>(heldFor))});
  }
  // A break on screen is idle time of a session that runs on.
  const bool breakOnly = _onBreak && !_forcedPause.inForce();
  const auto seen = !_timeline->idling() || breakOnly ? TrackingEvent::sawActive
                    : forced                          ? TrackingEvent::sawForced
                                                      : TrackingEvent::sawIdle;

  const bool checkpointDue =
      !_lastCheckpointAt || reading.awake - *_lastCheckpointAt >= kCheckpointPeriod;
  // Only a later day splits: a wall clock set back across midnight leaves the
  // session on the day it started on. The next day's first instant is known
  // in advance; with each checkpoint the day is also asked of the time zone
  // as it is now, so a zone changed under a running session splits it within
  // a checkpoint's period.
  if (_day && (now >= _day->nextStart || (checkpointDue && now.startOfDay() > _day->start))) {
    const auto split = _apply(TrackingEvent::dayTurned);
    static_cast<void>(_apply(seen));  // the split shows the new day's session
    if (has(split, TrackingEffect::splitDay)) {
      co_await _operations.enqueue<void>(
          [this, reading, generation] { return _rolloverDay(reading, generation); });
    }
    co_return;
  }

  _perform(_apply(seen), now);
  _maybeNotifyGoal();
  if (checkpointDue) {
    _lastCheckpointAt = reading.awake;
    _writeCheckpoint(now);
  }
}

TrackingController::SessionDay TrackingController::SessionDay::of(const LocalDateTime& at) {
  const auto start = at.startOfDay();
  return {start, start.addDays(1).startOfDay()};
}

void TrackingController::setOnBreak(bool on, bool countAsWork) {
  if (_onBreak == on) return;
  // Only a session counting its work now: one paused already is idle anyway.
  const bool running = _timeline && _state.phase == TrackingPhase::running && !_state.splittingDay;
  const auto reading = _clock.reading();
  if (running) _timeline->observe(reading, _forcedPause.inForce() || _onBreak, false);
  _onBreak = on;
  if (!running) return;
  const bool wasIdling = _timeline->idling();
  _timeline->observe(reading, _forcedPause.inForce() || _onBreak, false);
  if (on && !wasIdling && _timeline->idling()) _breakAbsence = true;
  _followAbsences(wasIdling);
  if (!on && countAsWork && wasIdling && !_timeline->idling()) _timeline->countLastAbsenceAsWork();
  _publishTimeline();
  _publishAbsence();
}

void TrackingController::_followAbsences(bool wasIdling) {
  if (wasIdling && !_timeline->idling() && std::exchange(_breakAbsence, false)) {
    // A break ended: it was asked for, so nobody is asked about it.
    _publishAbsence();
    return;
  }
  if (!wasIdling && _timeline->idling()) {
    // A new absence replaces the question: the old one is left out.
    _moveAwayQuestion(AwayQuestionEvent::newAbsence);
    _priorDayAbsence.reset();
    _priorDayContinues = false;
    _publishAbsence();
  } else if (wasIdling && !_timeline->idling()) {
    _publishAbsence();
    const auto absence = _lastAbsence();
    if (absence.countable && _awayQuestionAfter > Duration(0) &&
        absence.length >= _awayQuestionAfter) {
      _moveAwayQuestion(AwayQuestionEvent::asked, absence.length);
      _notifyAwayQuestion(absence.length);
    }
  }
}

TrackingController::LastAbsence TrackingController::_lastAbsence() {
  LastAbsence last;
  if (!_timeline) return last;
  if (_timeline->lastAbsence()) last.live = &*_timeline->lastAbsence();
  // Before the continued absence has ended, the previous day's part is not
  // the last absence yet.
  if (_priorDayAbsence && (!_priorDayContinues || last.live != nullptr))
    last.priorDay = &*_priorDayAbsence;
  if (last.live == nullptr && last.priorDay == nullptr) return last;
  bool slept = false;
  bool counted = true;
  const Absence* priorPart = last.priorDay != nullptr ? &last.priorDay->absence : nullptr;
  for (const Absence* part : {last.live, priorPart}) {
    if (part == nullptr) continue;
    last.length += part->length;
    slept = slept || part->slept;
    counted = counted && part->counted;
  }
  // A sleeping machine is never work, in either day's part.
  last.countable = !slept && !counted;
  return last;
}

async::Task<void> TrackingController::_countPriorDayPart() {
  auto& prior = *_priorDayAbsence;
  // One statement in the stored session, as after a stop.
  const bool moved = co_await ignoringFailure(
      _deps.saveWorkSession->countIdleAsActive(prior.sessionStart, prior.absence.length));
  if (moved && _priorDayAbsence) _priorDayAbsence->absence.counted = true;
  co_await _refreshToday();
  _announceStored();
}

void TrackingController::_moveAwayQuestion(AwayQuestionEvent event, Duration length) {
  _awayQuestion = next(_awayQuestion, event, length);
  _awayQuestionValue.set(_awayQuestion.shown());
}

void TrackingController::_publishAbsence() {
  auto countable = [](const std::optional<Absence>& absence) {
    return absence && !absence->slept && !absence->counted;
  };
  _absenceCountableValue.set(_timeline ? _lastAbsence().countable
                                       : _stoppedAbsence && countable(_stoppedAbsence->absence));
}

async::Task<AbsenceAnswer> TrackingController::_answerAfterStop(bool countAsWork) {
  auto& stopped = *_stoppedAbsence;
  if (stopped.absence.slept || stopped.absence.counted) co_return AbsenceAnswer::noAbsence;
  if (!countAsWork) co_return AbsenceAnswer::leftOut;
  // One statement in the stored session; a session edited or deleted in
  // History meanwhile is left as the person made it.
  const bool moved = co_await ignoringFailure(
      _deps.saveWorkSession->countIdleAsActive(stopped.sessionStart, stopped.absence.length));
  if (!_stoppedAbsence || !moved) co_return AbsenceAnswer::noAbsence;
  _stoppedAbsence->absence.counted = true;
  _publishAbsence();
  co_await _refreshToday();
  _announceStored();
  co_return AbsenceAnswer::counted;
}

void TrackingController::_notifyAwayQuestion(Duration away) {
  if (!_awayMessages.question) return;
  const auto serial = _awayQuestion.serial;
  // The answer may come after this controller closed: its scope says so.
  auto open = taskScope().flag();
  auto answered = [this, open, serial](const std::string& choice) {
    // A question answered elsewhere, or replaced by a newer absence, is over.
    if (!open->open || !_awayQuestion.takesAnswerOf(serial)) return;
    async::startWithoutWaiting(ignoringResult(answerAbsence(choice == kKeepChoice)),
                               "the absence question's answer");
  };
  async::startWithoutWaiting(
      ignoringErrors(_deps.notifications->showQuestion(
          _awayMessages.question(away), "",
          {{kKeepChoice, _awayMessages.countAsWork}, {kLeaveChoice, _awayMessages.leaveOut}},
          answered)),
      "the absence question");
}

async::Task<AbsenceAnswer> TrackingController::answerAbsence(bool countAsWork) {
  return _operations.enqueue<AbsenceAnswer>(
      [this, countAsWork] { return _answerAbsence(countAsWork); });
}

async::Task<AbsenceAnswer> TrackingController::_answerAbsence(bool countAsWork) {
  _moveAwayQuestion(AwayQuestionEvent::answered);
  if (!_timeline && _stoppedAbsence) co_return co_await _answerAfterStop(countAsWork);
  if (!_timeline || !isTicking(_state.phase)) co_return AbsenceAnswer::noAbsence;
  const auto absence = _lastAbsence();
  if (!absence.countable) co_return AbsenceAnswer::noAbsence;
  if (!countAsWork) co_return AbsenceAnswer::leftOut;
  // Each day's part in its own day's session.
  if (absence.live != nullptr) {
    _timeline->countLastAbsenceAsWork();
    _publishTimeline();
    // The next crash recovers the counted time too.
    const auto now = _clock.now();
    _lastCheckpointAt = _clock.reading().awake;
    _writeCheckpoint(now);
  }
  if (absence.priorDay != nullptr) co_await _countPriorDayPart();
  _publishAbsence();
  co_return AbsenceAnswer::counted;
}

async::Task<AbsenceAnswer> TrackingController::assignAbsence(std::int64_t projectId,
                                                             std::optional<std::int64_t> taskId) {
  return _operations.enqueue<AbsenceAnswer>(
      [this, projectId, taskId] { return _assignAbsence(projectId, taskId); });
}

async::Task<AbsenceAnswer> TrackingController::_assignAbsence(std::int64_t projectId,
                                                              std::optional<std::int64_t> taskId) {
  if (!_timeline && _stoppedAbsence) co_return co_await _assignAfterStop(projectId, taskId);
  if (!_timeline || !isTicking(_state.phase)) co_return AbsenceAnswer::noAbsence;
  const auto absence = _lastAbsence();
  if (!absence.countable) co_return AbsenceAnswer::noAbsence;
  if (absence.priorDay != nullptr) {
    // The previous day's part is cut out of the session stored for that day,
    // as after a stop; the rest, if any, out of the open one below.
    auto priorCut = cutAt(absence.priorDay->sessionStart, absence.priorDay->absence);
    priorCut.absence.projectId = projectId;
    priorCut.absence.taskId = taskId;
    const bool done = co_await _deps.saveWorkSession->cutStored(priorCut.before, priorCut.absence);
    if (!done) co_return AbsenceAnswer::noAbsence;
    _priorDayAbsence.reset();
    _priorDayContinues = false;
    if (absence.live == nullptr) {
      _moveAwayQuestion(AwayQuestionEvent::answered);
      _publishAbsence();
      co_await _refreshToday();
      _announceStored();
      co_return AbsenceAnswer::assigned;
    }
  }
  auto cut = _timeline->cutAtLastAbsence();
  if (!cut) co_return AbsenceAnswer::noAbsence;
  cut->before.projectId = _currentProjectIdValue.get();
  cut->before.taskId = _currentTaskIdValue.get();
  cut->before.words = _wordsValue.get();
  cut->absence.projectId = projectId;
  cut->absence.taskId = taskId;
  // Two writes in two files: the checkpoint first, holding the session from
  // the return on and the two parts, so that a crash before the database has
  // them recovers them (once: recovery skips a part stored already).
  const auto now = _clock.now();
  _lastCheckpointAt = _clock.reading().awake;
  _carved = {cut->before, cut->absence};
  try {
    if (!_recoveryPending) co_await _deps.checkpointStore->save(_checkpointAt(now));
    co_await _deps.saveWorkSession->callAll({cut->before, cut->absence});
  } catch (...) {
    // Nothing stored: the session is whole again, with the seconds ticked
    // while the database was busy, and so is its checkpoint.
    _timeline->rejoin(*cut);
    _carved.clear();
    _writeCheckpoint(now);
    throw;
  }
  _carved.clear();
  _writeCheckpoint(now);
  _moveAwayQuestion(AwayQuestionEvent::answered);
  _publishAbsence();
  _publishTimeline();
  co_await _refreshToday();
  _announceStored();
  co_return AbsenceAnswer::assigned;
}

async::Task<AbsenceAnswer> TrackingController::_assignAfterStop(
    std::int64_t projectId, std::optional<std::int64_t> taskId) {
  const auto& stopped = *_stoppedAbsence;
  if (stopped.absence.slept || stopped.absence.counted) co_return AbsenceAnswer::noAbsence;
  auto cut = cutAt(stopped.sessionStart, stopped.absence);
  cut.absence.projectId = projectId;
  cut.absence.taskId = taskId;
  // One transaction on the stored session; one edited or deleted in History
  // meanwhile is left as the person made it.
  const bool done = co_await _deps.saveWorkSession->cutStored(cut.before, cut.absence);
  if (!done || !_stoppedAbsence) co_return AbsenceAnswer::noAbsence;
  _stoppedAbsence.reset();  // the absence is a session of its own now
  _moveAwayQuestion(AwayQuestionEvent::answered);
  _publishAbsence();
  co_await _refreshToday();
  _announceStored();
  co_return AbsenceAnswer::assigned;
}

async::Task<void> TrackingController::_rolloverDay(ClockReading reading, std::uint64_t generation) {
  // Queued behind whatever was running; the session it was meant for may be gone.
  if (!_timeline || generation != _state.generation || !isTicking(_state.phase)) {
    static_cast<void>(_apply(TrackingEvent::splitEnded));
    co_return;
  }
  const auto now = reading.wall;
  if (_timeline->active() > Duration(0) || _timeline->idle() > Duration(0)) {
    try {
      co_await _storeTimeline(now);
    } catch (...) {
      // The next tick, still on the new day, tries again with a longer old part.
      static_cast<void>(_apply(TrackingEvent::splitEnded));
      throw;
    }
  }
  // The last absence stays the last one across the split: one going on
  // carries on in the new day's session, one that ended stays open to its
  // question; each day keeps its own part.
  const auto oldStart = _timeline->startedAt();
  const auto goingOn = _timeline->absenceSoFar();
  const auto& ended = _timeline->lastAbsence();
  if (goingOn) {
    _priorDayAbsence = StoppedAbsence{oldStart, *goingOn};
  } else if (ended && !ended->counted) {
    _priorDayAbsence = StoppedAbsence{oldStart, *ended};
  } else {
    _priorDayAbsence.reset();
  }
  _priorDayContinues = goingOn.has_value();
  // The old part is stored: from here the checkpoint holds only the new one,
  // even when the program closed while it was being stored.
  _timeline.emplace(reading, _idleThreshold);
  if (goingOn) _timeline->continueAbsence();
  if (!_priorDayAbsence) _moveAwayQuestion(AwayQuestionEvent::sessionStarted);
  _publishAbsence();
  _day = SessionDay::of(now);
  _lastCheckpointAt = reading.awake;
  co_await _saveCheckpoint(now);
  if (!isTicking(_state.phase)) co_return;  // closed meanwhile
  // Ticks wait until today's total is the new day's: a goal reached
  // yesterday is not announced again from yesterday's total.
  _goalNotifiedAt.reset();
  _publishTimeline();
  try {
    co_await _refreshToday();
  } catch (...) {
    static_cast<void>(_apply(TrackingEvent::splitEnded));
    throw;
  }
  static_cast<void>(_apply(TrackingEvent::splitEnded));
  _announceStored();
}

void TrackingController::_maybeNotifyGoal() {
  if (_goalValue.get() == Duration(0)) return;
  const auto now = _clock.now();
  if (_goalNotifiedAt && _goalNotifiedAt->isSameDay(now)) return;
  if (todayTotal() < _goalValue.get()) return;
  _goalNotifiedAt = now;
  if (!_goalTitle.empty()) {
    async::startWithoutWaiting(_deps.notifications->showNotification(_goalTitle, _goalBody),
                               "the goal notification");
  }
}

SessionCheckpoint TrackingController::_checkpointAt(LocalDateTime at) const {
  return {_timeline->startedAt(),
          _timeline->endAt(at),
          _timeline->active(),
          _timeline->idle(),
          _currentProjectIdValue.get(),
          _currentTaskIdValue.get(),
          _carved,
          _wordsValue.get()};
}

void TrackingController::_writeCheckpoint(LocalDateTime at) {
  async::startWithoutWaiting(_saveCheckpoint(at), "checkpoint");
}

}  // namespace vimo
