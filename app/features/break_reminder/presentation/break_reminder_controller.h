#pragma once

#include <functional>
#include <memory>

#include "app/core/platform/local_notification.h"
#include "app/core/state/lifecycle.h"
#include "app/core/time/clock.h"
#include "app/features/break_reminder/domain/break_outcomes.h"
#include "app/features/break_reminder/domain/break_schedule.h"
#include "app/features/break_reminder/domain/break_screen.h"
#include "app/features/break_reminder/domain/reminder_display.h"
#include "app/features/break_reminder/domain/reminder_hold.h"
#include "app/features/break_reminder/domain/reminder_sound.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

// Runs the eye-rest or Pomodoro schedule while, and only while, tracking runs.
// Every transition into running starts the schedule afresh, and so does a
// return to the keyboard after an absence as long as the break due: 20 s for
// the eye rest, the short break during a Pomodoro focus interval.
// A reminder that falls due while the person must not be interrupted (see
// ReminderHold) waits, the schedule with it, and is shown once when the hold
// ends; the schedule then runs on from that moment.
// With the break screen chosen, a break (the look-away, a Pomodoro break)
// is shown over every monitor with its countdown instead of a notification:
// postponed by five minutes (a few times a day), skipped, or neither in
// strict mode; gone at its end with the sound, and with the session's stop.
class BreakReminderController : public Lifecycle, public ReminderDisplay {
 public:
  static constexpr int kLookAwaySeconds = 20;
  // How often a waiting reminder asks again whether it may be shown.
  static constexpr Duration kHoldRecheck = std::chrono::seconds(5);

  BreakReminderController(std::shared_ptr<SettingsRepository> settings,
                          std::shared_ptr<LocalNotification> notifications,
                          std::shared_ptr<ReminderSound> sound, TimerFactory& timers,
                          std::function<const Observable<TrackingStatus>&()> findTrackingStatus,
                          std::function<const Observable<InputReturn>&()> findInputReturns = {},
                          std::shared_ptr<ReminderHold> hold = nullptr,
                          const Clock* clock = nullptr);

  void setMessages(ReminderMessages messages) override;
  // Where breaks are shown when the break screen is chosen; none: always a
  // notification.
  // A break on the screen it replaces ends there.
  void setBreakScreen(std::shared_ptr<BreakScreen> screen);
  // Told when a break on the break screen begins and ends: its time is not
  // work. `countAsWork` at its end: it was skipped or postponed, so its time
  // was work after all.
  void setBreakAccounting(std::function<void(bool onBreak, bool countAsWork)> account) {
    _account = std::move(account);
  }
  // Where each break's outcome is kept; none: nowhere.
  void setOutcomes(std::shared_ptr<BreakOutcomes> outcomes) { _outcomes = std::move(outcomes); }
  // Whether a break is on screen now.
  [[nodiscard]] bool breakOnScreen() const { return _breakShownFor.has_value(); }
  [[nodiscard]] std::optional<Duration> phaseLeft() const override;
  // After a change of the mode or a length: reread, and restart while running.
  async::Task<void> applySettingsChange();

  void onInit() override;
  void onClose() override;

 private:
  async::Task<void> _reload();
  void _onTrackingStatus(TrackingStatus status);
  // Time away from the keyboard is a natural break: long enough, it counts as
  // the break the schedule was waiting for, and the schedule starts afresh.
  void _onInputReturn(Duration away);
  void _stop();
  void _restart();
  // The schedule's timer fired: the reminder due is shown now, or waits.
  void _onDue();
  async::Task<void> _remindWhenFree(std::uint64_t schedule);
  void _remind();
  void _scheduleNext();
  void _fireEyeRest();
  void _notify(const std::string& title, const std::string& body);
  [[nodiscard]] bool _onScreen() const { return _screen && _display == BreakDisplay::screen; }
  void _showBreak(BreakKind kind, Duration length);
  void _tickBreak();
  // Micro-breaks and rest breaks: the next one, from when each kind last ended.
  void _scheduleBreaks();
  void _breakTaken(BreakKind kind);
  void _record(BreakKind kind, BreakOutcome outcome);
  // What is left, to the break screen and the main screen alike.
  void _publishLeft(Duration left);
  void _endBreak(bool countAsWork = false);
  void _answer(BreakAnswer answer);
  // Postpones asked for since midnight.
  [[nodiscard]] int _postponedToday();

  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<LocalNotification> _notifications;
  std::shared_ptr<ReminderSound> _sound;
  TimerFactory& _timers;
  std::function<const Observable<TrackingStatus>&()> _findTrackingStatus;
  std::function<const Observable<InputReturn>&()> _findInputReturns;
  std::shared_ptr<ReminderHold> _hold;
  // On the clock that stops while the machine sleeps, as the timers do.
  const Clock* _clock;
  std::optional<Duration> _phaseEndsAt;

  Duration _eyeRestInterval = std::chrono::minutes(20);
  Duration _pomodoroWork = std::chrono::minutes(25);
  Duration _pomodoroBreak = std::chrono::minutes(5);
  bool _pomodoroAbsenceRestarts = true;
  BreakDisplay _display = BreakDisplay::notification;
  BreakPolicy _policy;
  BreakTimes _breakTimes;
  Duration _microFrom{0};
  Duration _restFrom{0};
  BreakKind _nextBreak = BreakKind::micro;
  std::shared_ptr<BreakScreen> _screen;
  std::shared_ptr<BreakOutcomes> _outcomes;
  std::function<void(bool, bool)> _account;
  // The break on screen: its kind, and when it ends on the awake clock.
  std::optional<BreakKind> _breakShownFor;
  Duration _breakEndsAt{0};
  std::unique_ptr<Timer> _breakTimer;
  std::optional<std::size_t> _lastExercise;
  long _postponeDay = 0;
  int _postpones = 0;
  bool _trackingRunning = false;
  ReminderMessages _messages;
  std::unique_ptr<Timer> _scheduleTimer;
  std::unique_ptr<Timer> _lookAwayTimer;
  std::unique_ptr<Timer> _holdTimer;
  // Moves on at every stop and restart, so that an answer about a hold that
  // comes back after them is dropped.
  std::uint64_t _schedule = 0;
  Subscription _statusSubscription;
  Subscription _returnSubscription;
};

}  // namespace vimo
