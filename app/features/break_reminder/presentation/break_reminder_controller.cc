#include "app/features/break_reminder/presentation/break_reminder_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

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

std::optional<Duration> BreakReminderController::phaseLeft() const {
  if (!_phaseEndsAt || _clock == nullptr || _phase.get() == PomodoroPhase::none)
    return std::nullopt;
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

void BreakReminderController::onClose() {
  _statusSubscription.cancel();
  _returnSubscription.cancel();
  _stop();
  _sound->dispose();
}

void BreakReminderController::setMessages(ReminderMessages messages) {
  _messages = std::move(messages);
}

async::Task<void> BreakReminderController::applySettingsChange() {
  co_await _reload();
  if (_trackingRunning) _restart();
}

async::Task<void> BreakReminderController::_reload() {
  _mode.set(co_await _settings->reminderMode());
  _eyeRestInterval = co_await _settings->eyeRestInterval();
  _pomodoroWork = co_await _settings->pomodoroWork();
  _pomodoroBreak = co_await _settings->pomodoroBreak();
  _pomodoroAbsenceRestarts = co_await _settings->pomodoroAbsenceRestarts();
}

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
  const bool eyesRested =
      _mode.get() == ReminderMode::eyeRest && away >= std::chrono::seconds(kLookAwaySeconds);
  const bool focusBroken = _mode.get() == ReminderMode::pomodoro && _pomodoroAbsenceRestarts &&
                           _phase.get() == PomodoroPhase::work && away >= _pomodoroBreak;
  if (eyesRested || focusBroken) _restart();
}

void BreakReminderController::_stop() {
  ++_schedule;
  _scheduleTimer.reset();
  _holdTimer.reset();
  _lookAwayTimer.reset();
  _eyeRestCountdown.set(0);
  _phaseEndsAt.reset();
  _phase.set(PomodoroPhase::none);
}

void BreakReminderController::_restart() {
  _stop();
  if (_mode.get() == ReminderMode::pomodoro) _phase.set(PomodoroPhase::work);
  _scheduleNext();
}

void BreakReminderController::_scheduleNext() {
  Duration length{};
  switch (_mode.get()) {
    case ReminderMode::pomodoro:
      length = _phase.get() == PomodoroPhase::work ? _pomodoroWork : _pomodoroBreak;
      break;
    case ReminderMode::eyeRest:
      length = _eyeRestInterval;
      break;
    case ReminderMode::off:
      return;
  }
  if (_mode.get() == ReminderMode::pomodoro && _clock != nullptr)
    _phaseEndsAt = _clock->reading().awake + length;
  _scheduleTimer = _timers.oneShot(length, [this] { _onDue(); });
}

void BreakReminderController::_onDue() {
  async::startWithoutWaiting(_remindWhenFree(_schedule), "a reminder");
}

async::Task<void> BreakReminderController::_remindWhenFree(std::uint64_t schedule) {
  const bool held = _hold && co_await _hold->holds();
  if (schedule != _schedule) co_return;  // stopped or started afresh meanwhile
  if (held) {
    _holdTimer = _timers.oneShot(kHoldRecheck, [this] { _onDue(); });
    co_return;
  }
  _remind();
  _scheduleNext();
}

void BreakReminderController::_remind() {
  if (_mode.get() == ReminderMode::eyeRest) {
    _fireEyeRest();
  } else if (_mode.get() != ReminderMode::pomodoro) {
    return;
  } else if (_phase.get() == PomodoroPhase::work) {
    _phase.set(PomodoroPhase::breakTime);
    _notify(_messages.breakTitle, _messages.breakBody);
  } else {
    _phase.set(PomodoroPhase::work);
    _notify(_messages.backToWorkTitle, _messages.backToWorkBody);
  }
}

void BreakReminderController::_fireEyeRest() {
  _notify(_messages.eyeRestTitle, _messages.eyeRestBody);
  _eyeRestCountdown.set(kLookAwaySeconds);
  _lookAwayTimer = _timers.periodic(std::chrono::seconds(1), [this] {
    if (_eyeRestCountdown.get() > 1) {
      _eyeRestCountdown.set(_eyeRestCountdown.get() - 1);
    } else {
      _eyeRestCountdown.set(0);
      _lookAwayTimer.reset();
    }
  });
}

void BreakReminderController::_notify(const std::string& title, const std::string& body) {
  if (!title.empty()) {
    async::startWithoutWaiting(_notifications->showNotification(title, body),
                               "a reminder notification");
  }
  async::startWithoutWaiting(_sound->playReminder(), "the reminder sound");
}

}  // namespace vimo
