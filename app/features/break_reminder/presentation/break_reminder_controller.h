#pragma once

#include <functional>
#include <memory>

#include "app/core/platform/local_notification.h"
#include "app/core/state/lifecycle.h"
#include "app/core/time/clock.h"
#include "app/features/break_reminder/domain/reminder_display.h"
#include "app/features/break_reminder/domain/reminder_sound.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

// Runs the eye-rest or Pomodoro schedule while, and only while, tracking runs.
// Every transition into running starts the schedule afresh, and so does a
// return to the keyboard after an absence as long as the break due: 20 s for
// the eye rest, the short break during a Pomodoro focus interval.
class BreakReminderController : public Lifecycle,
                                public ReminderDisplay,
                                public std::enable_shared_from_this<BreakReminderController> {
 public:
  static constexpr int kLookAwaySeconds = 20;

  BreakReminderController(std::shared_ptr<SettingsRepository> settings,
                          std::shared_ptr<LocalNotification> notifications,
                          std::shared_ptr<ReminderSound> sound, TimerFactory& timers,
                          std::function<const Observable<TrackingStatus>&()> findTrackingStatus,
                          std::function<const Observable<InputReturn>&()> findInputReturns = {});

  void setMessages(ReminderMessages messages) override;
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
  void _fireEyeRest();
  void _scheduleNextPomodoroPhase();
  void _notify(const std::string& title, const std::string& body);

  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<LocalNotification> _notifications;
  std::shared_ptr<ReminderSound> _sound;
  TimerFactory& _timers;
  std::function<const Observable<TrackingStatus>&()> _findTrackingStatus;
  std::function<const Observable<InputReturn>&()> _findInputReturns;

  Duration _eyeRestInterval = std::chrono::minutes(20);
  Duration _pomodoroWork = std::chrono::minutes(25);
  Duration _pomodoroBreak = std::chrono::minutes(5);
  bool _trackingRunning = false;
  ReminderMessages _messages;
  std::unique_ptr<Timer> _scheduleTimer;
  std::unique_ptr<Timer> _lookAwayTimer;
  Subscription _statusSubscription;
  Subscription _returnSubscription;
};

}  // namespace vimo
