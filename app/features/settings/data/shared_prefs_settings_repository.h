/*
 * Keeps every preference behind the coroutine interface of SettingsRepository, on top of one
 * shared KeyValueStore. The private readers each pair a key with a fallback, and the two for
 * durations also take a SettingRange, so a missing or out-of-range entry has a defined answer.
 * Callers deal in Duration, enums and structs; keys and units stay inside the class.
 */
#pragma once

#include <memory>

#include "app/core/platform/key_value_store.h"
#include "app/features/settings/domain/setting_ranges.h"
#include "app/features/settings/domain/settings_repository.h"

namespace vimo {

// lifetime: built once by the application graph and kept until its store
// goes; a write that comes back after that is abandoned.
class SharedPrefsSettingsRepository final : public SettingsRepository {
 public:
  // Where the interface language is kept; read directly by what needs it
  // outside a coroutine.
  static constexpr const char* kLanguageKey = "language";

  explicit SharedPrefsSettingsRepository(std::shared_ptr<KeyValueStore> store)
      : _store(std::move(store)) {}

  async::Task<Duration> idleThreshold() override;
  async::Task<void> setIdleThreshold(Duration value) override;
  async::Task<Duration> awayQuestionAfter() override;
  async::Task<void> setAwayQuestionAfter(Duration value) override;
  async::Task<Duration> untrackedWorkAfter() override;
  async::Task<void> setUntrackedWorkAfter(Duration value) override;
  async::Task<Duration> dailyGoal() override;
  async::Task<void> setDailyGoal(Duration value) override;
  async::Task<ReminderMode> reminderMode() override;
  async::Task<void> setReminderMode(ReminderMode mode) override;
  async::Task<Duration> eyeRestInterval() override;
  async::Task<void> setEyeRestInterval(Duration value) override;
  async::Task<Duration> pomodoroWork() override;
  async::Task<void> setPomodoroWork(Duration value) override;
  async::Task<Duration> pomodoroBreak() override;
  async::Task<void> setPomodoroBreak(Duration value) override;
  async::Task<BreakDisplay> breakDisplay() override;
  async::Task<void> setBreakDisplay(BreakDisplay display) override;
  async::Task<BreakPolicy> breakPolicy() override;
  async::Task<BreakTimes> breakTimes() override;
  // Takes the whole struct, so a caller that changes one duration must fill in the others from
  // breakTimes() first.
  async::Task<void> setBreakTimes(BreakTimes times) override;
  async::Task<void> setBreakPolicy(BreakPolicy policy) override;
  async::Task<bool> pomodoroAbsenceRestarts() override;
  async::Task<void> setPomodoroAbsenceRestarts(bool value) override;
  async::Task<bool> weeklyReportEnabled() override;
  async::Task<void> setWeeklyReportEnabled(bool value) override;
  async::Task<bool> globalHotkeyEnabled() override;
  async::Task<void> setGlobalHotkeyEnabled(bool value) override;
  async::Task<bool> closeToTray() override;
  async::Task<void> setCloseToTray(bool value) override;
  // This is the stored flag, not the login entry itself. SettingsController::_load overwrites it
  // with what AutostartService reports, when that has an answer.
  async::Task<bool> autostartEnabled() override;
  async::Task<void> setAutostartEnabled(bool value) override;
  async::Task<std::string> languageCode() override;
  async::Task<void> setLanguageCode(std::string code) override;
  async::Task<bool> seedFirstRunDefaultsIfNeeded() override;
  // Leaves the login entry to the caller, because this class holds a store and no
  // AutostartService.
  async::Task<bool> revokeUnconsentedAutostartIfNeeded() override;

 private:
  // The fallback is a bare count in the unit of the name: 300 means five minutes here but five
  // hours in minutesOr. The range is in Duration, so it reads the same for both. The key is a
  // plain pointer, so its text must outlive the task, as a string literal does.
  async::Task<Duration> secondsOr(const char* key, std::int64_t fallback, SettingRange range);
  async::Task<Duration> minutesOr(const char* key, std::int64_t fallback, SettingRange range);
  async::Task<bool> flagOr(const char* key, bool fallback);

  std::shared_ptr<KeyValueStore> _store;
};

}  // namespace vimo
