/*
 * Runs the reminder schedule on a single one-shot timer, _scheduleTimer, armed by _scheduleNext,
 * _scheduleBreaks or a postpone. When it fires, _onDue asks the hold through _remindWhenFree,
 * _remind shows the break or sends a notification, and _scheduleNext arms the following timer. In
 * breaks mode with a break on screen that last step does nothing, and _tickBreak or _answer plans
 * the next break instead. _breakShownFor tells the methods whether a break is on screen, and
 * _schedule marks which run a pending answer belongs to. _reload fills in the settings these steps
 * read.
 */
#include "app/features/break_reminder/presentation/break_reminder_controller.h"

#include "app/core/async/fire_and_forget.h"
#include "app/features/break_reminder/domain/break_exercises.h"

namespace vimo {

// Starts nothing: timers and subscriptions wait for onInit. The timer factory is held by reference
// and the clock by plain pointer, so both must outlive the controller.
BreakReminderController::BreakReminderController(
    std::shared_ptr<SettingsRepository> settings, std::shared_ptr<LocalNotification> notifications,
    std::shared_ptr<ReminderSound> sound, TimerFactory& timers,
    std::function<const Observable<TrackingStatus>&()> findTrackingStatus,
    std::function<const Observable<InputReturn>&()> findInputReturns,
    std::shared_ptr<ReminderHold> hold, const Clock* clock)
    : _settings(std::move(settings)),
      _notifications(std::move(notifications)),
      _sound(std::move(sound)),
      _timers(timers),
      _findTrackingStatus(std::move(findTrackingStatus)),
      _findInputReturns(std::move(findInputReturns)),
      _hold(std::move(hold)),
      _clock(clock) {}

// No value in eye-rest mode, with no phase planned or without a clock. With the phase ending at 30
// min awake time and the clock at 28, it gives 2 min; at 31 it gives 0, not a negative figure.
std::optional<Duration> BreakReminderController::phaseLeft() const {
  const bool phased = _phase.get() != PomodoroPhase::none || _mode.get() == ReminderMode::breaks;
  if (!_phaseEndsAt || _clock == nullptr || !phased) return std::nullopt;
  // On the break screen: the figure it shows.
  if (_breakShownFor) return std::chrono::seconds(_breakSecondsLeft.get());
  // A reminder held back (a full-screen call) keeps its phase past its end.
  return std::max(Duration(0), *_phaseEndsAt - _clock->reading().awake);
}

void BreakReminderController::onInit() {
  async::startWithoutWaiting(_reload(), "reading the reminder settings");
  // Only later changes: the status at this moment is not delivered.
  _statusSubscription =
      _findTrackingStatus().subscribe([this](TrackingStatus status) { _onTrackingStatus(status); });
  if (_findInputReturns) {
    _returnSubscription = _findInputReturns().subscribe(
        [this](const InputReturn& back) { _onInputReturn(back.away); });
  }
}

// The subscriptions go first, so that no status change or return can start the schedule again
// after _stop.
void BreakReminderController::onClose() {
  _statusSubscription.cancel();
  _returnSubscription.cancel();
  _stop();
  _sound->dispose();
}

// The running break must end before the pointer is replaced, since _endBreak hides it on the
// screen it was shown on.
void BreakReminderController::setBreakScreen(std::shared_ptr<BreakScreen> screen) {
  _endBreak();
  _screen = std::move(screen);
}

void BreakReminderController::setMessages(ReminderMessages messages) {
  _messages = std::move(messages);
}

// The running flag is read after the reload, so a start or stop that came while the settings were
// being read counts.
async::Task<void> BreakReminderController::applySettingsChange() {
  co_await _reload();
  if (_trackingRunning) _restart();
}

// Reads the settings one after another and touches no timer: a timer already armed keeps its old
// length until _restart.
async::Task<void> BreakReminderController::_reload() {
  _mode.set(co_await _settings->reminderMode());
  _eyeRestInterval = co_await _settings->eyeRestInterval();
  _pomodoroWork = co_await _settings->pomodoroWork();
  _pomodoroBreak = co_await _settings->pomodoroBreak();
  _pomodoroAbsenceRestarts = co_await _settings->pomodoroAbsenceRestarts();
  _display = co_await _settings->breakDisplay();
  _policy = co_await _settings->breakPolicy();
  _breakTimes = co_await _settings->breakTimes();
  // The day's postpones are what the outcomes say, not what this run
  // remembers: a restart gives none back.
  if (_outcomes && _clock != nullptr) {
    // From the start of today to the start of tomorrow. This is reached after the settings are
    // read, so outcomes set later than that leave the count as it was.
    const auto today = _clock->now().startOfDay();
    const auto counts = co_await _outcomes->countsBetween(today, today.addDays(1));
    _postponeDay = today.civilDay();
    _postpones = counts.postponed;
  }
}

// Whatever is not running counts as stopped. A repeated status changes nothing, so it does not
// push the next reminder back.
void BreakReminderController::_onTrackingStatus(TrackingStatus status) {
  const bool running = status == TrackingStatus::running;
  if (running == _trackingRunning) return;
  _trackingRunning = running;
  if (running) {
    _restart();
  } else {
    _stop();
  }
}

void BreakReminderController::_onInputReturn(Duration away) {
  if (!_trackingRunning) return;
  // At most one of the two flags can be true, as they need different modes; the kind recorded
  // below relies on that.
  const bool eyesRested =
      _mode.get() == ReminderMode::eyeRest && away >= std::chrono::seconds(kLookAwaySeconds);
  // Only the work phase counts. With a 5 min break, 6 min away during work restarts the focus
  // interval, while 4 min away leaves it running.
  const bool focusBroken = _mode.get() == ReminderMode::pomodoro && _pomodoroAbsenceRestarts &&
                           _phase.get() == PomodoroPhase::work && away >= _pomodoroBreak;
  if (eyesRested || focusBroken) {
    _record(eyesRested ? BreakKind::lookAway : BreakKind::pomodoro, BreakOutcome::takenByAbsence);
    _restart();
    return;
  }
  // Away as long as a micro-break (or a rest break): that break was taken,
  // its schedule starts again from now.
  if (_mode.get() != ReminderMode::breaks || _breakShownFor || _clock == nullptr) return;
  const auto now = _clock->reading().awake;
  // The rest break is tested first because it covers both kinds: its absence resets both starting
  // points, a micro-break's only its own.
  if (away >= _breakTimes.restLength) {
    _microFrom = _restFrom = now;
    _record(BreakKind::rest, BreakOutcome::takenByAbsence);
  } else if (away >= _breakTimes.microLength) {
    _microFrom = now;
    _record(BreakKind::micro, BreakOutcome::takenByAbsence);
  } else {
    return;
  }
  _scheduleBreaks();
}

// The caller does not wait for the write. Without an outcomes store or a clock the outcome is
// dropped.
void BreakReminderController::_record(BreakKind kind, BreakOutcome outcome) {
  if (!_outcomes || _clock == nullptr) return;
  async::startWithoutWaiting(_outcomes->record(kind, outcome, _clock->now()),
                             "keeping a break's outcome");
}

// Plans from the awake time since each kind was last taken. At 50 min, with the last micro-break
// at 40 and the last rest at 0, nextBreak gets 10 and 50 min; if it answers 10 min, the phase ends
// at 60. The kind is kept in _nextBreak for _remind to read when the timer fires.
void BreakReminderController::_scheduleBreaks() {
  if (_clock == nullptr) return;
  const auto now = _clock->reading().awake;
  const auto next = nextBreak(now - _microFrom, now - _restFrom, _breakTimes);
  _nextBreak = next.kind;
  _phaseEndsAt = now + next.dueIn;
  _scheduleTimer = _timers.oneShot(next.dueIn, [this] { _onDue(); });
}

// A rest break counts as a micro-break too, so it moves both starting points. A micro-break leaves
// the time towards the next rest running on.
void BreakReminderController::_breakTaken(BreakKind kind) {
  if (_clock == nullptr) return;
  const auto now = _clock->reading().awake;
  _microFrom = now;
  if (kind == BreakKind::rest) _restFrom = now;
}

// Takes the break off the screen and clears the timers without recording an outcome: a break cut
// short by a stop is neither taken nor skipped.
void BreakReminderController::_stop() {
  _endBreak();
  _phaseEndsAt.reset();
  // A _remindWhenFree still waiting for the hold carries the old number and drops out when it
  // resumes.
  ++_schedule;
  _scheduleTimer.reset();
  _holdTimer.reset();
  _lookAwayTimer.reset();
  _eyeRestCountdown.set(0);
  _phaseEndsAt.reset();
  _phase.set(PomodoroPhase::none);
}

// _stop sets the phase to none, so the work phase has to be set after it, and before
// _scheduleNext, which picks the length by phase.
void BreakReminderController::_restart() {
  _stop();
  if (_mode.get() == ReminderMode::pomodoro) _phase.set(PomodoroPhase::work);
  if (_mode.get() == ReminderMode::breaks && _clock != nullptr)
    _microFrom = _restFrom = _clock->reading().awake;
  _scheduleNext();
}

// Expects the phase to be the one just entered: work gets the work length, the break its own.
// Assigning _scheduleTimer discards the timer armed before, so one reminder is pending at a time.
void BreakReminderController::_scheduleNext() {
  Duration length{};
  switch (_mode.get()) {
    case ReminderMode::pomodoro:
      length = _phase.get() == PomodoroPhase::work ? _pomodoroWork : _pomodoroBreak;
      break;
    case ReminderMode::eyeRest:
      length = _eyeRestInterval;
      break;
    case ReminderMode::breaks:
      // The next break is planned once this one is over.
      if (!_breakShownFor) _scheduleBreaks();
      return;
    case ReminderMode::off:
      return;
  }
  if (_mode.get() == ReminderMode::pomodoro && _clock != nullptr)
    _phaseEndsAt = _clock->reading().awake + length;
  _scheduleTimer = _timers.oneShot(length, [this] { _onDue(); });
}

// Passes the current schedule number by value, so the coroutine can compare it with the member
// after its wait.
void BreakReminderController::_onDue() {
  async::startWithoutWaiting(_remindWhenFree(_schedule), "a reminder");
}

async::Task<void> BreakReminderController::_remindWhenFree(std::uint64_t schedule) {
  const bool held = _hold && co_await _hold->holds();
  if (schedule != _schedule) co_return;  // stopped or started afresh meanwhile
  if (held) {
    // _scheduleNext is not reached while held, so the schedule stands still and the same reminder
    // is asked about again after kHoldRecheck.
    _holdTimer = _timers.oneShot(kHoldRecheck, [this] { _onDue(); });
    co_return;
  }
  // _remind goes first: it moves the Pomodoro phase and marks a break on screen, and _scheduleNext
  // reads both.
  _remind();
  _scheduleNext();
}

// Acts on the state at the moment the timer fires. In Pomodoro mode it flips the phase: with 25
// and 5 min, the reminder after 25 min opens the break and the next one, 5 min later, returns to
// work.
void BreakReminderController::_remind() {
  if (_mode.get() == ReminderMode::breaks) {
    const auto kind = _nextBreak;
    const auto length = kind == BreakKind::rest ? _breakTimes.restLength : _breakTimes.microLength;
    if (_onScreen()) {
      _showBreak(kind, length);
    } else {
      _notify(kind == BreakKind::rest ? _messages.restBreakTitle : _messages.microBreakTitle,
              _messages.breakBody);
      // A notification has no end to wait for, so the break counts as taken at once and
      // _scheduleNext plans the following one from now.
      _breakTaken(kind);
    }
  } else if (_mode.get() == ReminderMode::eyeRest) {
    _fireEyeRest();
  } else if (_mode.get() != ReminderMode::pomodoro) {
    return;
  } else if (_phase.get() == PomodoroPhase::work) {
    _phase.set(PomodoroPhase::breakTime);
    if (_onScreen()) {
      _showBreak(BreakKind::pomodoro, _pomodoroBreak);
    } else {
      _notify(_messages.breakTitle, _messages.breakBody);
    }
  } else {
    _phase.set(PomodoroPhase::work);
    if (_breakShownFor) {
      // The screen said it all: it goes, and the chime says the break is over.
      _record(BreakKind::pomodoro, BreakOutcome::taken);
      _endBreak();
      async::startWithoutWaiting(_sound->playReminder(), "the end of the break");
    } else {
      _notify(_messages.backToWorkTitle, _messages.backToWorkBody);
    }
  }
}

// Puts a break on the screen and starts its one-second tick. It does not arm the schedule: that is
// left to _scheduleNext, or to the break's end in breaks mode.
void BreakReminderController::_showBreak(BreakKind kind, Duration length) {
  if (_clock == nullptr) return;
  BreakScreenContent content;
  content.kind = kind;
  const auto& exercises = breakExercises();
  // The look-away is its own exercise; longer breaks offer one in turn.
  if (kind != BreakKind::lookAway && !exercises.empty()) {
    _lastExercise = nextExercise(_lastExercise, exercises.size());
    content.exercise = _lastExercise;
  }
  content.length = length;
  content.choices = breakChoices(_policy, _postponedToday());
  content.strict = _policy.strict;
  // Set before the screen is shown and the countdown published: _answer ignores answers without
  // it, and _publishLeft needs the kind to feed the look-away countdown.
  _breakShownFor = kind;
  _breakEndsAt = _clock->reading().awake + length;
  _screen->show(content, [this](BreakAnswer answer) { _answer(answer); });
  if (_account) _account(true, false);
  _publishLeft(length);
  _breakTimer = _timers.periodic(std::chrono::seconds(1), [this] { _tickBreak(); });
  async::startWithoutWaiting(_sound->playReminder(), "the reminder sound");
}

void BreakReminderController::_tickBreak() {
  if (!_breakShownFor || _clock == nullptr) return;
  // Measured against the end time rather than counted in ticks, so a late tick does not lengthen
  // the break. A 20 s break begun at 100 s ends at 120; a tick at 105 shows 15.
  const auto left = _breakEndsAt - _clock->reading().awake;
  if (left > Duration(0)) {
    _publishLeft(left);
    return;
  }
  // A look-away, a micro-break and a rest break end on their own countdown;
  // a Pomodoro break ends with its phase, when the schedule's timer says so.
  if (const auto kind = *_breakShownFor; kind != BreakKind::pomodoro) {
    _record(kind, BreakOutcome::taken);
    _endBreak();
    async::startWithoutWaiting(_sound->playReminder(), "the end of the break");
    // The look-away needs no new plan: _scheduleNext armed the next eye-rest interval right after
    // it was shown.
    if (kind != BreakKind::lookAway) {
      _breakTaken(kind);
      _scheduleBreaks();
    }
  } else {
    // The screen stays at 0 until the phase timer fires and _remind takes it away, which a hold
    // can delay.
    _publishLeft(Duration(0));
  }
}

// 19,001 ms gives 20,000 / 1000 = 20, 1 ms gives 1, and 0 gives 999 / 1000 = 0. A negative rest is
// raised to 0 before the division.
void BreakReminderController::_publishLeft(Duration left) {
  // Whole seconds, rounded up: the last second reads 1, never 0.
  const auto seconds =
      std::max<std::int64_t>(
          0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 999) /
      1000;
  if (_breakShownFor == BreakKind::lookAway) _eyeRestCountdown.set(static_cast<int>(seconds));
  _breakSecondsLeft.set(seconds);
  _screen->showLeft(std::chrono::seconds(seconds));
}

// Does nothing without a break on screen, so _stop and setBreakScreen can call it at will.
// Clearing _breakShownFor first means the accounting hears of one end per break and a later answer
// is ignored.
void BreakReminderController::_endBreak(bool countAsWork) {
  if (!_breakShownFor) return;
  _breakShownFor.reset();
  if (_account) _account(false, countAsWork);
  _breakTimer.reset();
  _breakSecondsLeft.set(0);
  _eyeRestCountdown.set(0);
  if (_screen) _screen->hide();
}

// Not a plain getter: on a new civil day it sets the count back to 0 first. Without a clock the
// day is 0.
int BreakReminderController::_postponedToday() {
  const long today = _clock != nullptr ? _clock->now().civilDay() : 0;
  if (today != _postponeDay) {
    _postponeDay = today;
    _postpones = 0;
  }
  return _postpones;
}

// Checks the rules again rather than relying on the buttons, which were chosen when the break
// began.
void BreakReminderController::_answer(BreakAnswer answer) {
  if (!_breakShownFor || _policy.strict) return;
  const auto kind = *_breakShownFor;
  if (answer == BreakAnswer::postpone) {
    // This call also rolls the count over at midnight, so it must come before the increment below.
    if (!breakChoices(_policy, _postponedToday()).postpone) return;
    ++_postpones;
  } else if (!_policy.skipAllowed) {
    return;
  }
  _record(kind, answer == BreakAnswer::postpone ? BreakOutcome::postponed : BreakOutcome::skipped);
  // Not taken: its seconds on screen were work.
  _endBreak(true);
  _eyeRestCountdown.set(0);
  _lookAwayTimer.reset();
  // Back to work in either case: after a postpone the next _onDue then opens the break again, and
  // after a skip _scheduleNext picks the work length.
  if (kind == BreakKind::pomodoro) _phase.set(PomodoroPhase::work);
  if (answer == BreakAnswer::postpone) {
    // The same break, five minutes from now; the schedule follows it.
    if (kind != BreakKind::lookAway && _clock != nullptr)
      _phaseEndsAt = _clock->reading().awake + BreakPolicy::kPostponeBy;
    // Replaces the timer armed when the break was shown. In breaks mode _nextBreak is unchanged,
    // so the same kind comes back. A skipped look-away reaches none of these branches and keeps
    // its running interval.
    _scheduleTimer = _timers.oneShot(BreakPolicy::kPostponeBy, [this] { _onDue(); });
  } else if (kind == BreakKind::pomodoro) {
    // Skipped: a new focus interval starts now.
    _scheduleNext();
  } else if (kind != BreakKind::lookAway) {
    // Skipped: the schedule goes on from now, as after a break.
    _breakTaken(kind);
    _scheduleBreaks();
  }
}

void BreakReminderController::_fireEyeRest() {
  if (_onScreen()) {
    // The screen's own countdown is the main screen's too.
    _showBreak(BreakKind::lookAway, std::chrono::seconds(kLookAwaySeconds));
    return;
  }
  _notify(_messages.eyeRestTitle, _messages.eyeRestBody);
  _eyeRestCountdown.set(kLookAwaySeconds);
  _lookAwayTimer = _timers.periodic(std::chrono::seconds(1), [this] {
    // From 20, nineteen ticks bring it to 1; the twentieth sets 0 and drops the timer.
    if (_eyeRestCountdown.get() > 1) {
      _eyeRestCountdown.set(_eyeRestCountdown.get() - 1);
    } else {
      _eyeRestCountdown.set(0);
      _lookAwayTimer.reset();
    }
  });
}

// An empty title suppresses the notification but not the chime, so a reminder is still heard
// before setMessages has supplied texts.
void BreakReminderController::_notify(const std::string& title, const std::string& body) {
  if (!title.empty()) {
    async::startWithoutWaiting(_notifications->showNotification(title, body),
                               "a reminder notification");
  }
  async::startWithoutWaiting(_sound->playReminder(), "the reminder sound");
}

}  // namespace vimo
