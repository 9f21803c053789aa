#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/l10n/app_localizations.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/features/settings/domain/autostart_service.h"
#include "app/features/settings/domain/settings_repository.h"

namespace vimo {

// One observable per preference; every change is shown at once, stored, then
// handed to the service it concerns.
class SettingsController : public Lifecycle {
 public:
  struct Effects {
    std::function<void()> reminderChanged;          // the break reminders restart
    std::function<async::Task<void>(bool)> hotkey;  // the shortcut is (un)registered
    std::function<void(const std::string&)> language;
    // Whether a global shortcut can work here (absent until the desktop has
    // answered); asking starts the question.
    std::function<const Observable<std::optional<bool>>*()> hotkeyAvailable;
    // The shortcut as the desktop names it (empty while it names none); absent
    // where no desktop can name one.
    std::function<const Observable<std::string>*()> hotkeyBinding;
    std::function<void()> untrackedWorkChanged;
    // The idle threshold, the absence question or the goal changed.
    std::function<void()> trackingChanged;
  };

  SettingsController(std::shared_ptr<SettingsRepository> settings,
                     std::shared_ptr<AutostartService> autostart, Effects effects);

  [[nodiscard]] const Observable<Duration>& idleThreshold() const { return _idleThresholdValue; }
  [[nodiscard]] const Observable<Duration>& dailyGoal() const { return _dailyGoalValue; }
  [[nodiscard]] const Observable<Duration>& awayQuestionAfter() const {
    return _awayQuestionAfterValue;
  }
  [[nodiscard]] const Observable<Duration>& untrackedWorkAfter() const {
    return _untrackedWorkAfterValue;
  }
  [[nodiscard]] const Observable<bool>& autostart() const { return _autostartValue; }
  [[nodiscard]] const Observable<bool>& closeToTray() const { return _closeToTrayValue; }
  [[nodiscard]] const Observable<ReminderMode>& reminderMode() const { return _reminderModeValue; }
  [[nodiscard]] const Observable<Duration>& eyeRestInterval() const {
    return _eyeRestIntervalValue;
  }
  [[nodiscard]] const Observable<Duration>& pomodoroWork() const { return _pomodoroWorkValue; }
  [[nodiscard]] const Observable<Duration>& pomodoroBreak() const { return _pomodoroBreakValue; }
  [[nodiscard]] const Observable<bool>& globalHotkey() const { return _globalHotkeyValue; }
  // False where the desktop lets no program take a global shortcut; absent
  // while the desktop has not said.
  [[nodiscard]] const Observable<std::optional<bool>>& globalHotkeyAvailable() const {
    const Observable<std::optional<bool>>* available =
        _effects.hotkeyAvailable ? _effects.hotkeyAvailable() : nullptr;
    return available != nullptr ? *available : _availableAnyway;
  }
  // The shortcut as the desktop named it when it confirmed it; empty otherwise.
  [[nodiscard]] const Observable<std::string>& globalHotkeyBinding() const {
    const Observable<std::string>* binding =
        _effects.hotkeyBinding ? _effects.hotkeyBinding() : nullptr;
    return binding != nullptr ? *binding : _noBinding;
  }
  [[nodiscard]] const Observable<bool>& weeklyReport() const { return _weeklyReportValue; }
  [[nodiscard]] const Observable<BreakDisplay>& breakDisplay() const { return _breakDisplayValue; }
  [[nodiscard]] const Observable<BreakPolicy>& breakPolicy() const { return _breakPolicyValue; }
  [[nodiscard]] const Observable<Duration>& microBreakEvery() const { return _microEveryValue; }
  [[nodiscard]] const Observable<Duration>& microBreakLength() const { return _microLengthValue; }
  [[nodiscard]] const Observable<Duration>& restBreakEvery() const { return _restEveryValue; }
  [[nodiscard]] const Observable<Duration>& restBreakLength() const { return _restLengthValue; }
  [[nodiscard]] const Observable<bool>& pomodoroAbsenceRestarts() const {
    return _pomodoroAbsenceRestartsValue;
  }
  [[nodiscard]] const Observable<std::string>& language() const { return _languageValue; }

  async::Task<void> setIdleThreshold(Duration value);
  async::Task<void> setDailyGoal(Duration value);
  async::Task<void> setAwayQuestionAfter(Duration value);
  async::Task<void> setUntrackedWorkAfter(Duration value);
  async::Task<void> setAutostart(bool value);
  async::Task<void> setCloseToTray(bool value);
  async::Task<void> setReminderMode(ReminderMode mode);
  async::Task<void> setEyeRestInterval(Duration value);
  async::Task<void> setPomodoroWork(Duration value);
  async::Task<void> setPomodoroBreak(Duration value);
  async::Task<void> setGlobalHotkey(bool value);
  async::Task<void> setWeeklyReport(bool value);
  async::Task<void> setPomodoroAbsenceRestarts(bool value);
  async::Task<void> setBreakDisplay(BreakDisplay display);
  async::Task<void> setBreakPolicy(BreakPolicy policy);
  // One of the four, within its range; the others as they are.
  async::Task<void> setBreakTimes(BreakTimes times);
  async::Task<void> setLanguage(std::string code);

  async::Task<void> _load();
  void onInit() override;

 private:
  Observable<Duration> _idleThresholdValue{std::chrono::seconds(300)};
  Observable<Duration> _dailyGoalValue{Duration(0)};
  Observable<Duration> _awayQuestionAfterValue{std::chrono::minutes(5)};
  Observable<Duration> _untrackedWorkAfterValue{Duration(0)};
  Observable<bool> _autostartValue{false};
  Observable<bool> _closeToTrayValue{false};
  Observable<ReminderMode> _reminderModeValue{ReminderMode::off};
  Observable<Duration> _eyeRestIntervalValue{std::chrono::minutes(20)};
  Observable<Duration> _pomodoroWorkValue{std::chrono::minutes(25)};
  Observable<Duration> _pomodoroBreakValue{std::chrono::minutes(5)};
  Observable<bool> _globalHotkeyValue{false};
  Observable<bool> _weeklyReportValue{false};
  Observable<bool> _pomodoroAbsenceRestartsValue{true};
  Observable<BreakDisplay> _breakDisplayValue{BreakDisplay::notification};
  Observable<BreakPolicy> _breakPolicyValue;
  Observable<Duration> _microEveryValue{BreakTimes{}.microEvery};
  Observable<Duration> _microLengthValue{BreakTimes{}.microLength};
  Observable<Duration> _restEveryValue{BreakTimes{}.restEvery};
  Observable<Duration> _restLengthValue{BreakTimes{}.restLength};
  void _showBreakTimes(const BreakTimes& times);
  Observable<std::string> _languageValue{"system"};
  Observable<std::string> _noBinding;
  Observable<std::optional<bool>> _availableAnyway{true};
  void _notifyReminderChanged();

  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<AutostartService> _autostart;
  Effects _effects;
};

// "None", "45 min", "1h", "1h 30".
std::string goalText(Duration goal, const AppLocalizations& texts);
// "Never ask" at zero, minutes otherwise.
std::string awayQuestionText(Duration after, const AppLocalizations& texts);
// "Off" at zero, minutes otherwise.
std::string untrackedWorkText(Duration after, const AppLocalizations& texts);

}  // namespace vimo
