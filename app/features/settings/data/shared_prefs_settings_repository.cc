/*
 * Reads and writes the user's settings as single values in a key-value store. A read takes the
 * stored value or a default, brings numbers into their allowed range and returns a task that is
 * already complete; a write hands back the store's own task. Durations are kept as whole seconds
 * or whole minutes, so the getter and setter of a key must agree on the unit. Break rules and
 * break times are each written in one commit, and two one-time steps at the end guard themselves
 * with a stored marker.
 */
#include "app/features/settings/data/shared_prefs_settings_repository.h"

#include <algorithm>
#include <chrono>

namespace vimo {
namespace {

// Saved values are found by these names: change one, and what was saved under it reads as absent,
// so the default returns. The endings "_sec" and "_min" tell the unit of the stored count.
constexpr const char* kIdleThreshold = "idle_threshold_sec";
constexpr const char* kDailyGoal = "daily_goal_min";
constexpr const char* kAwayQuestion = "away_question_after_sec";
constexpr const char* kUntrackedWork = "untracked_work_reminder_min";
constexpr const char* kReminderMode = "reminder_mode";
constexpr const char* kEyeRestInterval = "eye_rest_interval_min";
constexpr const char* kPomodoroWork = "pomodoro_work_min";
constexpr const char* kPomodoroBreak = "pomodoro_break_min";
constexpr const char* kWeeklyReport = "weekly_report_enabled";
constexpr const char* kPomodoroAbsenceRestarts = "pomodoro_absence_restarts";
constexpr const char* kBreakDisplay = "break_display";
constexpr const char* kBreakPostpones = "break_postpones_per_day";
constexpr const char* kBreakSkip = "break_skip_allowed";
constexpr const char* kBreakStrict = "break_strict";
constexpr const char* kMicroEvery = "micro_break_every_min";
constexpr const char* kMicroLength = "micro_break_length_sec";
constexpr const char* kRestEvery = "rest_break_every_min";
constexpr const char* kRestLength = "rest_break_length_min";
constexpr const char* kGlobalHotkey = "global_hotkey";
constexpr const char* kCloseToTray = "close_to_tray";
constexpr const char* kAutostart = "autostart";
constexpr const char* kLanguage = SharedPrefsSettingsRepository::kLanguageKey;
constexpr const char* kFirstRunDone = "first_run_done";
constexpr const char* kAutostartRevoked = "autostart_unconsented_revoked";

// duration_cast truncates toward zero, which is the stored unit's rule.
std::int64_t wholeMinutes(Duration d) {
  // So 90 seconds are stored as 1 minute, and 59 seconds as 0.
  return std::chrono::duration_cast<std::chrono::minutes>(d).count();
}

}  // namespace

namespace {

// The stored count, kept within the range before it becomes microseconds (a
// huge count would overflow on the way).
Duration within(SettingRange range, std::int64_t count, std::int64_t unitSeconds) {
  // The limits are brought to the stored unit, so the comparison is between counts. With a range
  // of 1 to 120 minutes and a unit of 60, a stored 500 becomes 120, and the result is 7200
  // seconds.
  const auto lowest = wholeSeconds(range.lowest) / unitSeconds;
  const auto highest = wholeSeconds(range.highest) / unitSeconds;
  // std::clamp requires that the lowest limit is not above the highest, so a range has to be given
  // in that order.
  return seconds(std::clamp(count, lowest, highest) * unitSeconds);
}

}  // namespace

// The fallback is a count of seconds, the unit in which the key is stored.
async::Task<Duration> SharedPrefsSettingsRepository::secondsOr(const char* key,
                                                               std::int64_t fallback,
                                                               SettingRange range) {
  return async::completedTask<Duration>(within(range, _store->getInt(key).value_or(fallback), 1));
}

// The fallback is a count of minutes: 25 becomes 1500 seconds through the unit of 60.
async::Task<Duration> SharedPrefsSettingsRepository::minutesOr(const char* key,
                                                               std::int64_t fallback,
                                                               SettingRange range) {
  return async::completedTask<Duration>(within(range, _store->getInt(key).value_or(fallback), 60));
}

async::Task<bool> SharedPrefsSettingsRepository::flagOr(const char* key, bool fallback) {
  return async::completedTask(_store->getBool(key).value_or(fallback));
}

async::Task<Duration> SharedPrefsSettingsRepository::idleThreshold() {
  return secondsOr(kIdleThreshold, 300, setting_ranges::kIdleThreshold);
}
async::Task<void> SharedPrefsSettingsRepository::setIdleThreshold(Duration value) {
  // Stored as given: the range is applied when the value is read, not here. The other duration
  // setters do the same.
  return _store->setInt(kIdleThreshold, wholeSeconds(value));
}
async::Task<Duration> SharedPrefsSettingsRepository::awayQuestionAfter() {
  return secondsOr(kAwayQuestion, 300, setting_ranges::kAwayQuestion);
}
async::Task<void> SharedPrefsSettingsRepository::setAwayQuestionAfter(Duration value) {
  return _store->setInt(kAwayQuestion, wholeSeconds(value));
}
async::Task<Duration> SharedPrefsSettingsRepository::untrackedWorkAfter() {
  // The default goes through the range just as a stored count does, so raising the range's lowest
  // limit above zero would change the default too.
  return minutesOr(kUntrackedWork, 0, setting_ranges::kUntrackedWork);
}
async::Task<void> SharedPrefsSettingsRepository::setUntrackedWorkAfter(Duration value) {
  return _store->setInt(kUntrackedWork, wholeMinutes(value));
}
async::Task<Duration> SharedPrefsSettingsRepository::dailyGoal() {
  return minutesOr(kDailyGoal, 0, setting_ranges::kDailyGoal);
}
async::Task<void> SharedPrefsSettingsRepository::setDailyGoal(Duration value) {
  return _store->setInt(kDailyGoal, wholeMinutes(value));
}

async::Task<ReminderMode> SharedPrefsSettingsRepository::reminderMode() {
  // Two cases end at off: nothing is stored, or the stored name is one that reminderModeFromName
  // gives no mode for.
  const auto text = _store->getString(kReminderMode);
  return async::completedTask(text ? reminderModeFromName(*text).value_or(ReminderMode::off)
                                   : ReminderMode::off);
}
async::Task<void> SharedPrefsSettingsRepository::setReminderMode(ReminderMode mode) {
  // The mode is stored by name, so a name given here must be one that reminderModeFromName reads
  // back; otherwise the next read falls back to off.
  return _store->setString(kReminderMode, std::string(reminderModeName(mode)));
}

async::Task<Duration> SharedPrefsSettingsRepository::eyeRestInterval() {
  // This interval and the two pomodoro lengths share one range, so a change to kReminderInterval
  // moves the limits of all three.
  return minutesOr(kEyeRestInterval, 20, setting_ranges::kReminderInterval);
}
async::Task<void> SharedPrefsSettingsRepository::setEyeRestInterval(Duration value) {
  return _store->setInt(kEyeRestInterval, wholeMinutes(value));
}
async::Task<Duration> SharedPrefsSettingsRepository::pomodoroWork() {
  return minutesOr(kPomodoroWork, 25, setting_ranges::kReminderInterval);
}
async::Task<void> SharedPrefsSettingsRepository::setPomodoroWork(Duration value) {
  return _store->setInt(kPomodoroWork, wholeMinutes(value));
}
async::Task<Duration> SharedPrefsSettingsRepository::pomodoroBreak() {
  return minutesOr(kPomodoroBreak, 5, setting_ranges::kReminderInterval);
}
async::Task<void> SharedPrefsSettingsRepository::setPomodoroBreak(Duration value) {
  return _store->setInt(kPomodoroBreak, wholeMinutes(value));
}

async::Task<BreakDisplay> SharedPrefsSettingsRepository::breakDisplay() {
  // As with the reminder mode, an absent name and an unknown one end alike, here at a
  // notification.
  const auto text = _store->getString(kBreakDisplay);
  return async::completedTask(text
                                  ? breakDisplayFromName(*text).value_or(BreakDisplay::notification)
                                  : BreakDisplay::notification);
}
async::Task<void> SharedPrefsSettingsRepository::setBreakDisplay(BreakDisplay display) {
  return _store->setString(kBreakDisplay, std::string(breakDisplayName(display)));
}
async::Task<BreakPolicy> SharedPrefsSettingsRepository::breakPolicy() {
  // A freshly made policy supplies the fallbacks, so the defaults are kept in BreakPolicy and not
  // repeated here.
  BreakPolicy policy;
  // Clamped while still 64 bits wide and only then narrowed to int: a stored 5000000000 ends at
  // the highest allowed count instead of turning into some other number.
  policy.postponesPerDay = static_cast<int>(
      std::clamp<std::int64_t>(_store->getInt(kBreakPostpones).value_or(policy.postponesPerDay), 0,
                               BreakPolicy::kMostPostponesPerDay));
  policy.skipAllowed = _store->getBool(kBreakSkip).value_or(policy.skipAllowed);
  policy.strict = _store->getBool(kBreakStrict).value_or(policy.strict);
  return async::completedTask(policy);
}
// The number of postpones is clamped here as well as on reading, unlike the durations, which are
// limited only when read.
async::Task<void> SharedPrefsSettingsRepository::setBreakPolicy(BreakPolicy policy) {
  // One rewrite: strict mode never lands without the rest of its rules.
  const std::int64_t postpones =
      std::clamp(policy.postponesPerDay, 0, BreakPolicy::kMostPostponesPerDay);
  return _store->commit({{kBreakPostpones, KeyValueStore::Value(postpones)},
                         {kBreakSkip, KeyValueStore::Value(policy.skipAllowed)},
                         {kBreakStrict, KeyValueStore::Value(policy.strict)}});
}
async::Task<BreakTimes> SharedPrefsSettingsRepository::breakTimes() {
  using namespace setting_ranges;
  BreakTimes times;
  // The fallback arrives as a Duration and is divided into the stored unit, so that it takes the
  // same path as a saved count. A default of 10 minutes with a unit of 60 becomes the count 10 and
  // comes out as 600 seconds.
  auto stored = [this](const char* key, Duration fallback, SettingRange range, std::int64_t unit) {
    return within(range, _store->getInt(key).value_or(wholeSeconds(fallback) / unit), unit);
  };
  times.microEvery = stored(kMicroEvery, times.microEvery, kMicroBreakEvery, 60);
  // The length of the micro break is the one time counted in seconds; the other three are in
  // minutes. These units must match those in setBreakTimes.
  times.microLength = stored(kMicroLength, times.microLength, kMicroBreakLength, 1);
  times.restEvery = stored(kRestEvery, times.restEvery, kRestBreakEvery, 60);
  times.restLength = stored(kRestLength, times.restLength, kRestBreakLength, 60);
  return async::completedTask(times);
}
async::Task<void> SharedPrefsSettingsRepository::setBreakTimes(BreakTimes times) {
  // One commit for all four times, so they are saved as a set. Parts of a minute are lost in the
  // three minute values: a rest of 5 minutes 30 seconds is saved as 5.
  return _store->commit({{kMicroEvery, KeyValueStore::Value(wholeMinutes(times.microEvery))},
                         {kMicroLength, KeyValueStore::Value(wholeSeconds(times.microLength))},
                         {kRestEvery, KeyValueStore::Value(wholeMinutes(times.restEvery))},
                         {kRestLength, KeyValueStore::Value(wholeMinutes(times.restLength))}});
}
async::Task<bool> SharedPrefsSettingsRepository::pomodoroAbsenceRestarts() {
  // Absent means true here; the other flags read through flagOr default to false.
  return flagOr(kPomodoroAbsenceRestarts, true);
}
async::Task<void> SharedPrefsSettingsRepository::setPomodoroAbsenceRestarts(bool value) {
  return _store->setBool(kPomodoroAbsenceRestarts, value);
}
async::Task<bool> SharedPrefsSettingsRepository::weeklyReportEnabled() {
  // False holds only while nothing is stored: seedFirstRunDefaultsIfNeeded saves true for this
  // flag and for closing to the tray.
  return flagOr(kWeeklyReport, false);
}
async::Task<void> SharedPrefsSettingsRepository::setWeeklyReportEnabled(bool value) {
  return _store->setBool(kWeeklyReport, value);
}
async::Task<bool> SharedPrefsSettingsRepository::globalHotkeyEnabled() {
  return flagOr(kGlobalHotkey, false);
}
async::Task<void> SharedPrefsSettingsRepository::setGlobalHotkeyEnabled(bool value) {
  return _store->setBool(kGlobalHotkey, value);
}
async::Task<bool> SharedPrefsSettingsRepository::closeToTray() {
  return flagOr(kCloseToTray, false);
}
async::Task<void> SharedPrefsSettingsRepository::setCloseToTray(bool value) {
  return _store->setBool(kCloseToTray, value);
}
async::Task<bool> SharedPrefsSettingsRepository::autostartEnabled() {
  // This is the saved choice alone; reading or setting it here does not touch the login entry.
  return flagOr(kAutostart, false);
}
async::Task<void> SharedPrefsSettingsRepository::setAutostartEnabled(bool value) {
  return _store->setBool(kAutostart, value);
}

async::Task<std::string> SharedPrefsSettingsRepository::languageCode() {
  // "system" is returned when no language has been saved; a saved code comes back as it was
  // stored.
  return async::completedTask(_store->getString(kLanguage).value_or("system"));
}
async::Task<void> SharedPrefsSettingsRepository::setLanguageCode(std::string code) {
  return _store->setString(kLanguage, std::move(code));
}

// Gives true only in the run that did the seeding; once the marker is stored, it changes nothing
// and gives false. The values are fixed, so repeating them after an interrupted run leads to the
// same result, but they also replace what was already saved under these keys.
async::Task<bool> SharedPrefsSettingsRepository::seedFirstRunDefaultsIfNeeded() {
  if (_store->getBool(kFirstRunDone).value_or(false)) co_return false;
  // The marker goes last, so a run cut short here seeds again next time.
  co_await _store->setBool(kCloseToTray, true);
  co_await _store->setBool(kWeeklyReport, true);
  co_await _store->setString(kReminderMode, std::string(reminderModeName(ReminderMode::eyeRest)));
  co_await _store->setBool(kFirstRunDone, true);
  co_return true;
}

// Turns the saved autostart choice off once. After that the marker makes each call return false
// without a write, so a choice the user saves later is kept. The result is true in the run that
// did it, even if autostart was off already.
async::Task<bool> SharedPrefsSettingsRepository::revokeUnconsentedAutostartIfNeeded() {
  if (_store->getBool(kAutostartRevoked).value_or(false)) co_return false;
  co_await _store->setBool(kAutostartRevoked, true);
  co_await _store->setBool(kAutostart, false);
  co_return true;
}

}  // namespace vimo
