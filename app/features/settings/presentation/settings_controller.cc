/*
 * Carries preferences between the repository, the observables that show them and the services that
 * act on them. At start-up _load fills the observables one by one. After that a setter typically
 * updates its observable, waits for the store, then calls the matching Effects callback if a
 * service depends on the value. setBreakTimes turns this round: it stores first and shows what it
 * reads back. The free functions at the end turn durations into display text.
 */
#include "app/features/settings/presentation/settings_controller.h"

#include <algorithm>

#include "app/core/async/fire_and_forget.h"
#include "app/features/settings/domain/setting_ranges.h"

namespace vimo {

SettingsController::SettingsController(std::shared_ptr<SettingsRepository> settings,
                                       std::shared_ptr<AutostartService> autostart, Effects effects)
    : _settings(std::move(settings)),
      _autostart(std::move(autostart)),
      _effects(std::move(effects)) {}

void SettingsController::onInit() { async::startWithoutWaiting(_load(), "loading the settings"); }

// Runs the reads one after another, so an observable shows its initial value from the header until
// its turn comes. No Effects callback is called here: loading neither restarts the reminders nor
// registers the shortcut, which HotkeyController does for itself.
async::Task<void> SettingsController::_load() {
  _idleThresholdValue.set(co_await _settings->idleThreshold());
  _dailyGoalValue.set(co_await _settings->dailyGoal());
  _awayQuestionAfterValue.set(co_await _settings->awayQuestionAfter());
  _untrackedWorkAfterValue.set(co_await _settings->untrackedWorkAfter());
  // The switch shows the real login entry, and the stored flag follows it.
  if (const auto real = co_await _autostart->isEnabled()) {
    // The condition tests for an answer, not for true: a reported false also lands here and
    // replaces a stored true.
    _autostartValue.set(*real);
    co_await _settings->setAutostartEnabled(*real);
  } else {
    _autostartValue.set(co_await _settings->autostartEnabled());
  }
  _closeToTrayValue.set(co_await _settings->closeToTray());
  _reminderModeValue.set(co_await _settings->reminderMode());
  _eyeRestIntervalValue.set(co_await _settings->eyeRestInterval());
  _pomodoroWorkValue.set(co_await _settings->pomodoroWork());
  _pomodoroBreakValue.set(co_await _settings->pomodoroBreak());
  _globalHotkeyValue.set(co_await _settings->globalHotkeyEnabled());
  _weeklyReportValue.set(co_await _settings->weeklyReportEnabled());
  _pomodoroAbsenceRestartsValue.set(co_await _settings->pomodoroAbsenceRestarts());
  _breakDisplayValue.set(co_await _settings->breakDisplay());
  _breakPolicyValue.set(co_await _settings->breakPolicy());
  _showBreakTimes(co_await _settings->breakTimes());
  _languageValue.set(co_await _settings->languageCode());
}

// Effects may be left empty, and calling an empty std::function throws, hence the test here and
// before the other callbacks.
void SettingsController::_notifyReminderChanged() {
  if (_effects.reminderChanged) _effects.reminderChanged();
}

async::Task<void> SettingsController::setIdleThreshold(Duration value) {
  // Clamped before it is shown: 5 s becomes 10 s, and 30 h becomes 24 h.
  _idleThresholdValue.set(setting_ranges::kIdleThreshold.clamp(value));
  // Stores the clamped value from the observable, not the argument, so that screen and store
  // agree.
  co_await _settings->setIdleThreshold(_idleThresholdValue.get());
  // Comes after the store because the callback carries no value: a listener that reads the setting
  // back must find the new one.
  if (_effects.trackingChanged) _effects.trackingChanged();
}

async::Task<void> SettingsController::setDailyGoal(Duration value) {
  // Zero is a valid goal and means none; a negative value is raised to it.
  _dailyGoalValue.set(setting_ranges::kDailyGoal.clamp(value));
  co_await _settings->setDailyGoal(_dailyGoalValue.get());
  if (_effects.trackingChanged) _effects.trackingChanged();
}

async::Task<void> SettingsController::setAwayQuestionAfter(Duration value) {
  // The range starts at zero, so "never ask" survives the clamp, while 9 h is cut to 8 h.
  _awayQuestionAfterValue.set(setting_ranges::kAwayQuestion.clamp(value));
  co_await _settings->setAwayQuestionAfter(_awayQuestionAfterValue.get());
  if (_effects.trackingChanged) _effects.trackingChanged();
}

async::Task<void> SettingsController::setUntrackedWorkAfter(Duration value) {
  _untrackedWorkAfterValue.set(setting_ranges::kUntrackedWork.clamp(value));
  co_await _settings->setUntrackedWorkAfter(_untrackedWorkAfterValue.get());
  // Has a callback of its own; trackingChanged is not raised for this setting.
  if (_effects.untrackedWorkChanged) _effects.untrackedWorkChanged();
}

async::Task<void> SettingsController::setAutostart(bool value) {
  _autostartValue.set(value);
  co_await _settings->setAutostartEnabled(value);
  // Runs last, and its file-system errors propagate when the switch and the stored flag have
  // already changed. The next _load sets both from the real entry if the platform can tell.
  co_await _autostart->setEnabled(value);
}

async::Task<void> SettingsController::setCloseToTray(bool value) {
  _closeToTrayValue.set(value);
  co_await _settings->setCloseToTray(value);
}

async::Task<void> SettingsController::setReminderMode(ReminderMode mode) {
  _reminderModeValue.set(mode);
  co_await _settings->setReminderMode(mode);
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setEyeRestInterval(Duration value) {
  // The eye-rest interval and both Pomodoro lengths share this range, 1 min to 24 h, so a timer
  // never gets zero.
  _eyeRestIntervalValue.set(setting_ranges::kReminderInterval.clamp(value));
  co_await _settings->setEyeRestInterval(_eyeRestIntervalValue.get());
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setPomodoroWork(Duration value) {
  _pomodoroWorkValue.set(setting_ranges::kReminderInterval.clamp(value));
  co_await _settings->setPomodoroWork(_pomodoroWorkValue.get());
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setPomodoroBreak(Duration value) {
  _pomodoroBreakValue.set(setting_ranges::kReminderInterval.clamp(value));
  co_await _settings->setPomodoroBreak(_pomodoroBreakValue.get());
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setGlobalHotkey(bool value) {
  _globalHotkeyValue.set(value);
  co_await _settings->setGlobalHotkeyEnabled(value);
  // This callback returns a task, and awaiting it means setGlobalHotkey finishes only after the
  // service has handled the change.
  if (_effects.hotkey) co_await _effects.hotkey(value);
}

async::Task<void> SettingsController::setPomodoroAbsenceRestarts(bool value) {
  _pomodoroAbsenceRestartsValue.set(value);
  co_await _settings->setPomodoroAbsenceRestarts(value);
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setBreakDisplay(BreakDisplay display) {
  _breakDisplayValue.set(display);
  co_await _settings->setBreakDisplay(display);
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setBreakPolicy(BreakPolicy policy) {
  // Only the postpone count is limited here, so -1 becomes 0; the other fields pass as given. The
  // parameter is a copy, so the observable and the store both get the corrected policy.
  policy.postponesPerDay = std::clamp(policy.postponesPerDay, 0, BreakPolicy::kMostPostponesPerDay);
  _breakPolicyValue.set(policy);
  co_await _settings->setBreakPolicy(policy);
  _notifyReminderChanged();
}

// Splits the struct into four observables, so each duration can be watched alone. Both _load and
// setBreakTimes use it.
void SettingsController::_showBreakTimes(const BreakTimes& times) {
  _microEveryValue.set(times.microEvery);
  _microLengthValue.set(times.microLength);
  _restEveryValue.set(times.restEvery);
  _restLengthValue.set(times.restLength);
}

async::Task<void> SettingsController::setBreakTimes(BreakTimes times) {
  // Nothing is clamped here, so the argument must not be shown directly: the read that follows
  // supplies the values to display.
  co_await _settings->setBreakTimes(times);
  // As stored: each within its range.
  _showBreakTimes(co_await _settings->breakTimes());
  _notifyReminderChanged();
}

async::Task<void> SettingsController::setWeeklyReport(bool value) {
  _weeklyReportValue.set(value);
  co_await _settings->setWeeklyReportEnabled(value);
}

async::Task<void> SettingsController::setLanguage(std::string code) {
  // The code is needed three times, here, for the store and for the callback, so it must not be
  // moved from before the last use.
  _languageValue.set(code);
  co_await _settings->setLanguageCode(code);
  if (_effects.language) _effects.language(code);
}

std::string awayQuestionText(Duration after, const AppLocalizations& texts) {
  if (after <= Duration(0)) return texts.neverAsk();
  // Kept in seconds: a hand-set 10 s shows as "10 s", never "0 min".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(after).count();
  // Anything but whole minutes stays in seconds: 90 leaves a remainder of 30 and shows as 90
  // seconds, while 300 leaves none and shows as 5 minutes.
  if (seconds % 60 != 0) return texts.secondsValue(seconds);
  return texts.minutesValue(seconds / 60);
}

std::string untrackedWorkText(Duration after, const AppLocalizations& texts) {
  if (after <= Duration(0)) return texts.reminderOff();
  // The cast drops any part of a minute, so 150 s shows as 2 minutes.
  return texts.minutesValue(std::chrono::duration_cast<std::chrono::minutes>(after).count());
}

std::string goalText(Duration goal, const AppLocalizations& texts) {
  const auto total = std::chrono::duration_cast<std::chrono::minutes>(goal).count();
  // Tested after the cut to whole minutes, so a goal of 30 s also reads as no goal.
  if (total <= 0) return texts.noGoal();
  const auto hours = total / 60;
  const auto rest = total % 60;
  if (hours == 0) return texts.minutesValue(rest);
  // 90 minutes split into 1 and 30 and give "1h 30"; 120 leave no rest and give "2h". The rest is
  // not padded, so 65 give "1h 5".
  return std::to_string(hours) + "h" + (rest >= 1 ? " " + std::to_string(rest) : "");
}

}  // namespace vimo
