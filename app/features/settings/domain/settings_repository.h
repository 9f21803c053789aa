#pragma once

#include <string>

#include "app/core/async/task.h"
#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/break_rules.h"
#include "app/features/break_reminder/domain/break_schedule.h"
#include "app/features/break_reminder/domain/reminder_mode.h"

namespace vimo {

// Typed access to every preference. Getters answer from memory with the
// documented default; setters store whole units, truncated toward zero.
class SettingsRepository {
 public:
  virtual ~SettingsRepository() = default;

  virtual async::Task<Duration> idleThreshold() = 0;
  virtual async::Task<void> setIdleThreshold(Duration value) = 0;
  // Absences longer than this are asked about on return; zero never asks.
  virtual async::Task<Duration> awayQuestionAfter() = 0;
  virtual async::Task<void> setAwayQuestionAfter(Duration value) = 0;
  // At the keyboard this long with nothing tracked, the person is asked
  // whether to track it; zero (the default) never asks.
  virtual async::Task<Duration> untrackedWorkAfter() = 0;
  virtual async::Task<void> setUntrackedWorkAfter(Duration value) = 0;
  virtual async::Task<Duration> dailyGoal() = 0;
  virtual async::Task<void> setDailyGoal(Duration value) = 0;
  virtual async::Task<ReminderMode> reminderMode() = 0;
  virtual async::Task<void> setReminderMode(ReminderMode mode) = 0;
  virtual async::Task<Duration> eyeRestInterval() = 0;
  virtual async::Task<void> setEyeRestInterval(Duration value) = 0;
  virtual async::Task<Duration> pomodoroWork() = 0;
  virtual async::Task<void> setPomodoroWork(Duration value) = 0;
  virtual async::Task<Duration> pomodoroBreak() = 0;
  virtual async::Task<void> setPomodoroBreak(Duration value) = 0;
  // In a Pomodoro focus interval, an absence as long as the short break ends
  // the interval and a fresh one starts on return (on by default).
  virtual async::Task<bool> pomodoroAbsenceRestarts() = 0;
  virtual async::Task<void> setPomodoroAbsenceRestarts(bool value) = 0;
  // How a break is shown (a notification by default), and what the person
  // may do about one on screen.
  virtual async::Task<BreakDisplay> breakDisplay() = 0;
  virtual async::Task<void> setBreakDisplay(BreakDisplay display) = 0;
  virtual async::Task<BreakPolicy> breakPolicy() = 0;
  // Micro-breaks and rest breaks: how often, and how long.
  virtual async::Task<BreakTimes> breakTimes() = 0;
  virtual async::Task<void> setBreakTimes(BreakTimes times) = 0;
  virtual async::Task<void> setBreakPolicy(BreakPolicy policy) = 0;
  virtual async::Task<bool> weeklyReportEnabled() = 0;
  virtual async::Task<void> setWeeklyReportEnabled(bool value) = 0;
  virtual async::Task<bool> globalHotkeyEnabled() = 0;
  virtual async::Task<void> setGlobalHotkeyEnabled(bool value) = 0;
  virtual async::Task<bool> closeToTray() = 0;
  virtual async::Task<void> setCloseToTray(bool value) = 0;
  virtual async::Task<bool> autostartEnabled() = 0;
  virtual async::Task<void> setAutostartEnabled(bool value) = 0;
  virtual async::Task<std::string> languageCode() = 0;
  virtual async::Task<void> setLanguageCode(std::string code) = 0;

  // True when it wrote the first-run defaults.
  virtual async::Task<bool> seedFirstRunDefaultsIfNeeded() = 0;
  // True when the caller must remove the login entry.
  virtual async::Task<bool> revokeUnconsentedAutostartIfNeeded() = 0;
};

}  // namespace vimo
