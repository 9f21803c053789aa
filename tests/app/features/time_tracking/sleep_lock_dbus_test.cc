#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/logind_sleep_inhibitor.h"
#include "app/core/platform/method_channel_idle_detector.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "host/idle_plugin/vimo_vimo_idle_plugin.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/dbus_mock.h"
#include "tests/support/temp_home.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo {
namespace {

using async::runUntilComplete;

// Sessions go nowhere: this test is about the lock, not the storage.
class DiscardingSessions final : public SessionRepository {
 public:
  async::Task<std::vector<WorkSession>> sessionsBetween(LocalDateTime, LocalDateTime) override {
    co_return std::vector<WorkSession>{};
  }
  async::Task<Duration> activeDurationForDay(LocalDateTime) override { co_return Duration(0); }
  async::Task<void> saveSession(WorkSession) override { co_return; }
  async::Task<bool> moveIdleToActive(LocalDateTime, Duration) override { co_return false; }
  async::Task<void> saveSessions(std::vector<WorkSession>) override { co_return; }
  async::Task<bool> cutStoredSession(WorkSession, WorkSession) override { co_return false; }
};

// The whole road of a sleep on a desktop played by dbusmock's logind: the
// host plugin hears PrepareForSleep, the application's controller accounts
// the session and lets go of its lock, and takes it again after waking.
class SleepLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registered before the controller is made, so the host's end is already served when onInit()
    // runs.
    idlePlugin = vimo_vimo_idle_plugin_register(&pair.hostSide());
    // One store backs both the settings and the session checkpoint, in a file under the temporary
    // home.
    auto store = std::make_shared<KeyValueStore>(home.root() / "settings.json", time);
    auto sessions = std::make_shared<DiscardingSessions>();
    controller = std::make_shared<TrackingController>(TrackingController::Dependencies{
        std::make_shared<SaveWorkSession>(sessions),
        std::make_shared<GetTodayActiveDuration>(sessions, time),
        std::make_shared<MethodChannelIdleDetector>(pair.appSide()),
        std::make_shared<SharedPrefsSettingsRepository>(store),
        std::make_shared<testing::FakeLocalNotification>(),
        std::make_shared<SharedPrefsSessionCheckpointStore>(store),
        std::make_shared<LogindSleepInhibitor>(), &time, &time});
    controller->onInit();
  }
  void TearDown() override { controller->close(); }

  // ListInhibitors replies with a tuple whose only child is an array with one entry per lock. Both
  // the reply and the child are owned references, so each is released.
  std::size_t inhibitors() {
    GVariant* reply = logind.call("org.freedesktop.login1.Manager", "ListInhibitors", nullptr);
    GVariant* list = g_variant_get_child_value(reply, 0);
    const std::size_t count = g_variant_n_children(list);
    g_variant_unref(list);
    g_variant_unref(reply);
    return count;
  }

  // Lets the loop run until logind lists `count` locks, or gives up after 5 s.
  std::size_t waitForInhibitors(std::size_t count) {
    for (int i = 0; i < 500 && inhibitors() != count; ++i) async::pumpMainLoop(5);
    // Asks once more after the loop, so a wait that gave up returns the real count and the failed
    // check prints it.
    return inhibitors();
  }

  // logind sends this signal with true before the machine sleeps and with false after it has
  // woken.
  void prepareForSleep(bool sleeping) {
    logind.emitSignal("org.freedesktop.login1.Manager", "PrepareForSleep", "b",
                      testing::variantArgs({g_variant_new_boolean(sleeping)}));
  }

  // Members are destroyed in reverse order: the controller goes first, then the clock it points
  // to, the plugin, the messenger pair, the bus mock and last the directory with the settings
  // file. Keep that order when adding one.
  testing::TempHome home;
  testing::DbusMock logind{
      {"org.freedesktop.login1", "/org/freedesktop/login1", {"--template", "logind"}, true}};
  engine::MessengerPair pair;
  std::shared_ptr<void> idlePlugin;  // what serves the host's end
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9, 0)};
  std::shared_ptr<TrackingController> controller;
};

TEST_F(SleepLockTest, HoldsADelayLockWhileTrackingAndLetsGoWhenTheMachineSleeps) {
  // A baseline: the mock starts with no locks, so the counts below are the controller's alone.
  EXPECT_EQ(inhibitors(), 0u);
  runUntilComplete(controller->toggle());
  ASSERT_EQ(waitForInhibitors(1), 1u) << "a delay lock while a session is open";
  async::pumpMainLoop(50);  // the power channel's listen reaches the plugin, which subscribes

  // The clock moves before the announcement, so these five seconds are work and must still be in
  // elapsed() after the pause.
  time.advance(std::chrono::seconds(5));
  prepareForSleep(true);
  EXPECT_EQ(waitForInhibitors(0), 0u) << "let go once the session is accounted";
  EXPECT_EQ(controller->status().get(), TrackingStatus::paused);
  EXPECT_EQ(controller->elapsed().get(), std::chrono::seconds(5));

  prepareForSleep(false);
  EXPECT_EQ(waitForInhibitors(1), 1u) << "taken again after waking";

  runUntilComplete(controller->stop());
  EXPECT_EQ(waitForInhibitors(0), 0u) << "no lock once stopped";
}

}  // namespace
}  // namespace vimo
