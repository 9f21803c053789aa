/*
 * Checks when the reminder asks about work nobody is tracking, and what each answer does. Each
 * test stores a waiting time through create(), moves the fake clock, and reads the questions that
 * reached the fake notifications. Choosing an answer there leads back through the reminder to the
 * real tracking controller, whose status and stored session show the effect. The idle time and the
 * full-screen flag are the test's to change at any moment.
 */
#include "app/features/time_tracking/presentation/untracked_work_reminder.h"

#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The real tracking controller (stopped, on a real database) and the
// reminder beside it; the idle time, the desktop's hold and the
// notifications are the test's.
class UntrackedWorkReminderTest : public testing::TrackingFixture {
 protected:
  // The waiting time is stored and the messages are set before onInit(), so the reminder begins
  // with both in place. A time of zero means off.
  void create(Duration after) {
    runUntilComplete(settings->setUntrackedWorkAfter(after));
    // `time` is passed twice because it serves as both clock and timer factory. The lambdas
    // capture the fixture, so `fullscreen` and the tracking status are read when asked for, not
    // fixed at creation.
    reminder = std::make_shared<UntrackedWorkReminder>(UntrackedWorkReminder::Dependencies{
        settings, idle, notifications,
        std::make_shared<ReminderHold>(notifications, [this] { return fullscreen; }), &time, &time,
        [this]() -> const Observable<TrackingStatus>& { return tracking->status(); },
        [this](Duration ago) { return tracking->startSince(ago); }});
    reminder->setMessages(
        {[](Duration worked) {
           return "working " + std::to_string(std::chrono::duration_cast<minutes>(worked).count()) +
                  " min";
         },
         "Start tracking", "Not now"});
    reminder->onInit();
    settle();
  }
  void TearDown() override {
    // Closed before the base fixture goes, since its callbacks reach into the tracking controller.
    // The pointer is null when a test ended before create().
    if (reminder) reminder->close();
    TrackingFixture::TearDown();
  }
  // Nothing is tracked and the reminder alone keeps time: whole minutes at once.
  void wait(Duration length) {
    time.advance(length);
    settle();
  }
  std::vector<std::string> asked() const {
    std::vector<std::string> titles;
    for (const auto& [title, body] : notifications->shown) titles.push_back(title);
    return titles;
  }

  std::shared_ptr<SharedPrefsSettingsRepository> settings =
      std::make_shared<SharedPrefsSettingsRepository>(
          std::make_shared<KeyValueStore>(home.root() / "reminder-settings.json", time));
  std::shared_ptr<testing::FakeLocalNotification> notifications =
      std::make_shared<testing::FakeLocalNotification>();
  std::shared_ptr<UntrackedWorkReminder> reminder;
  bool fullscreen = false;
};

TEST_F(UntrackedWorkReminderTest, AsksOnceAfterTheSetTimeAndStartingCountsTheTimeWorked) {
  create(minutes(10));
  const auto began = time.now();
  // One second short of the limit, so the next wait lands exactly on ten minutes and pins the
  // boundary.
  wait(minutes(10) - seconds(1));
  EXPECT_TRUE(asked().empty());
  wait(seconds(1));
  EXPECT_EQ(asked(), std::vector<std::string>{"working 10 min"});
  ASSERT_EQ(notifications->questionChoices.size(), 2u);
  EXPECT_EQ(notifications->questionChoices[0].label, "Start tracking");
  EXPECT_EQ(notifications->questionChoices[1].label, "Not now");
  wait(minutes(5));
  EXPECT_EQ(asked().size(), 1u) << "one question a stretch of work";

  notifications->choose("start");
  settle();
  EXPECT_EQ(tracking->status().get(), TrackingStatus::running);
  // The answer came 15 minutes after `began`, so one tracked second later the session must show
  // 15:01, not 0:01.
  pass(seconds(1));
  EXPECT_EQ(tracking->elapsed().get(), minutes(15) + seconds(1)) << "from when the work began";
  runUntilComplete(tracking->stop());
  settle();
  EXPECT_EQ(storedSessions(), 1u);
  // The stored start is the moment work began, not the moment the question was answered.
  EXPECT_EQ(raw()->execAndGet("SELECT started_at FROM work_sessions").getInt64(),
            began.millisecondsSinceEpoch());
  // Dividing two durations gives a plain number: 901 s over 1 ms is 901,000.
  EXPECT_EQ(raw()->execAndGet("SELECT active_ms FROM work_sessions").getInt64(),
            (minutes(15) + seconds(1)) / std::chrono::milliseconds(1));
}

TEST_F(UntrackedWorkReminderTest, AnIdlePauseEndsTheStretchAndNotNowKeepsQuietForTwoHours) {
  create(minutes(10));
  wait(minutes(6));
  idle->seconds = 400;  // past the 5 min idle threshold: away
  wait(seconds(30));
  idle->seconds = 0;  // back: a new stretch from the next sample, at 7:00
  // The clock stands at 6:30, and 10:29 more makes 16:59, one second short of ten minutes after
  // the 7:00 sample. The next wait reaches 17:00.
  wait(minutes(10) + seconds(29));
  EXPECT_TRUE(asked().empty());
  wait(seconds(1));
  EXPECT_EQ(asked().size(), 1u) << "ten minutes after the return";

  notifications->choose("notNow");
  // Another absence, so the quiet time is tested against a new stretch too. The answer was given
  // at 17:00; the waits below first reach 1:59:30 after it, then 2:00:30, on either side of the
  // two hours.
  idle->seconds = 400;
  wait(seconds(30));
  idle->seconds = 0;
  wait(hours(2) - minutes(1));
  EXPECT_EQ(asked().size(), 1u) << "quiet for two hours";
  wait(minutes(1));
  EXPECT_EQ(asked().size(), 2u) << "then the stretch going on is asked about";
  EXPECT_EQ(tracking->status().get(), TrackingStatus::stopped);
}

TEST_F(UntrackedWorkReminderTest, OffByDefaultHeldByAFullScreenWindowAndSilentWhileTracking) {
  create(Duration(0));
  wait(hours(1));
  EXPECT_EQ(idle->queries, 0) << "off: not even the idle time is asked";

  runUntilComplete(settings->setUntrackedWorkAfter(minutes(10)));
  // The running reminder is told of the new setting; storing it is a separate step.
  runUntilComplete(reminder->applySettingsChange());
  fullscreen = true;
  wait(minutes(15));
  EXPECT_TRUE(asked().empty()) << "not during a presentation";
  fullscreen = false;
  // The held question comes with the next sample once the window is gone, and the 15 min in its
  // title show that the time worked during the hold was counted.
  wait(UntrackedWorkReminder::kSamplePeriod);
  EXPECT_EQ(asked(), std::vector<std::string>{"working 15 min"});

  runUntilComplete(tracking->toggle());
  settle();
  // Eleven minutes, longer than the ten after which untracked work would be asked about.
  pass(minutes(11));
  EXPECT_EQ(asked().size(), 1u) << "tracking: nothing to remind of";
  notifications->choose("start");
  settle();
  EXPECT_EQ(tracking->status().get(), TrackingStatus::running) << "an old answer starts nothing";
}

}  // namespace
}  // namespace vimo
