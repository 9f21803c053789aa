#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/platform/idle_detector.h"
#include "app/core/platform/local_notification.h"
#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/break_reminder/domain/reminder_hold.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

struct UntrackedWorkMessages {
  // "You have been working for 10 min without tracking", for the minutes given.
  std::function<std::string(Duration worked)> title;
  std::string startTracking;
  std::string notNow;
};

// While nothing is tracked, notices the person at the keyboard and, once they
// have been at it for the time set (off by default), asks once whether to
// track it: "Start tracking" starts the current target counting from when the
// activity began, "Not now" keeps quiet for two hours. Input idle for the idle
// threshold ends a stretch of activity; the next stretch may be asked about
// again. Nothing is asked while reminders are held (a full-screen window,
// do-not-disturb); the question waits for the hold to end.
//
// It costs nothing while off or while tracking runs: the idle time is asked
// only then, twice a minute.
class UntrackedWorkReminder : public Lifecycle {
 public:
  static constexpr Duration kSamplePeriod = std::chrono::seconds(30);
  static constexpr Duration kNotNowSilence = std::chrono::hours(2);

  struct Dependencies {
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<IdleDetector> idle;
    std::shared_ptr<LocalNotification> notifications;
    std::shared_ptr<ReminderHold> hold;
    const Clock* clock = nullptr;
    TimerFactory* timers = nullptr;
    std::function<const Observable<TrackingStatus>&()> findTrackingStatus;
    // Starts the current target as if started `ago`.
    std::function<async::Task<void>(Duration ago)> startSince;
  };

  explicit UntrackedWorkReminder(Dependencies dependencies);

  void setMessages(UntrackedWorkMessages messages) { _messages = std::move(messages); }
  // After the setting changed: reread it and sample, or stop sampling.
  async::Task<void> applySettingsChange();

  void onInit() override;
  void onClose() override;

 private:
  async::Task<void> _reload();
  void _follow();
  async::Task<void> _sample(std::uint64_t run);
  async::Task<void> _ask(Duration worked);
  void _answer(const std::string& choice, std::uint64_t stretch);

  Dependencies _deps;
  UntrackedWorkMessages _messages;
  Duration _after{0};
  Duration _idleThreshold = std::chrono::minutes(5);
  bool _stopped = true;
  std::unique_ptr<Timer> _sampler;
  Subscription _statusSubscription;
  // Moves on whenever sampling stops or starts again: a sample that returns
  // after that changes nothing.
  std::uint64_t _run = 0;
  // When the present stretch of activity began, on the awake clock.
  std::optional<Duration> _activeSince;
  // Each stretch is asked about once; its number tells an answer from a
  // later stretch's.
  std::uint64_t _stretch = 0;
  bool _askedThisStretch = false;
  std::optional<Duration> _silentUntil;
};

}  // namespace vimo
