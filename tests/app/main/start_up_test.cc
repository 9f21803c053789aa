/*
 * Runs the application's real start-up against a temporary home and checks what it leaves in the
 * settings file, the login entry, the object graph and the widgets. A test first prepares the home
 * or the autostart service, then calls start(), which returns once the start-up is complete and
 * the main loop has been pumped. Home, messengers and notifications belong to the fixture, so a
 * second start() in one test acts as a later launch on the same data.
 */
#include "app/main/start_up.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/update_checker.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "app/features/settings/presentation/settings_controller.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "app/main/vimo_vimo_app.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_start_up.h"
#include "tests/support/widget_tree.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp() keeps the test body from running, so no test builds widgets without a
    // display.
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  }

  std::shared_ptr<Application> start() {
    auto app = std::make_shared<Application>();
    auto options = testing::testStartUpOptions(home, messengers, notifications);
    // Takes effect only when a test has set `autostart` before calling start().
    if (autostart) options.autostartService = autostart;
    async::runUntilComplete(startUp(app, options));
    // Let the start-up's background work (recovery, weekly summary) finish.
    async::pumpMainLoop(100);
    return app;
  }
  // The path the settings are stored under; tests write it before start() to imitate an earlier
  // run, or read it afterwards.
  std::filesystem::path settingsFile() const { return home.dataHome() / "id" / "settings.json"; }
  std::filesystem::path loginEntry() const {
    return home.root() / "config/autostart/app.vimovimo.VimoVimo.desktop";
  }

  testing::TempHome home;
  std::shared_ptr<AutostartService> autostart;  // the real one when absent
  engine::MessengerPair messengers;
  std::shared_ptr<testing::FakeLocalNotification> notifications =
      std::make_shared<testing::FakeLocalNotification>();
};

TEST_F(StartUpTest, FirstStartSeedsRevokesAndWiresTheApplication) {
  testing::writeFile(loginEntry(), "[Desktop Entry]\n");  // left by an earlier installation
  auto app = start();
  const auto stored = nlohmann::json::parse(testing::readFile(settingsFile()));
  EXPECT_EQ(stored["vimo.first_run_done"], true);
  EXPECT_EQ(stored["vimo.close_to_tray"], true);
  EXPECT_EQ(stored["vimo.autostart"], false);
  // The entry written above is gone after a first start, in line with the stored `autostart` of
  // false.
  EXPECT_FALSE(std::filesystem::exists(loginEntry()));
  EXPECT_EQ(app->languageCode, "system");
  ASSERT_TRUE(app->root);
  ASSERT_TRUE(app->graph);
  // Pointers are compared here and for autostart below: the graph must share the application's
  // objects, not hold equal copies.
  EXPECT_EQ(app->graph->settings, app->settingsRepository);
  EXPECT_TRUE(app->graph->updateChecker);
  EXPECT_EQ(app->graph->autostart, app->autostartService);
}

// A home where the login entry cannot be written still gets its window.
TEST_F(StartUpTest, ALoginEntryThatCannotBeWrittenDoesNotStopTheStart) {
  class UnwritableAutostart final : public AutostartService {
   public:
    // Not a coroutine, as it has no co_return: the exception leaves the call itself, before any
    // task exists to carry it. Start-up has to withstand that as well as a task that fails.
    async::Task<void> setup() override { throw std::runtime_error("read-only file system"); }
    async::Task<std::optional<bool>> isEnabled() override { co_return std::nullopt; }
    async::Task<void> setEnabled(bool) override {
      throw std::runtime_error("read-only file system");
    }
  };
  autostart = std::make_shared<UnwritableAutostart>();
  auto app = start();
  ASSERT_TRUE(app->root);
  ASSERT_TRUE(app->graph);
  EXPECT_FALSE(testing::buttonsWithTooltip(app->root->widget(), "Settings").empty());
}

TEST_F(StartUpTest, LaterStartsWriteNothingAndKeepTheUsersLoginEntry) {
  // The first start seeds the home; its application is not kept. What the file holds afterwards is
  // the state a later start must leave alone.
  start();
  const auto before = testing::readFile(settingsFile());
  testing::writeFile(loginEntry(), "[Desktop Entry]\n");  // the user switched it on since
  auto app = start();
  EXPECT_EQ(testing::readFile(settingsFile()), before);
  // Comparing the contents would miss a rewrite with the same values, so the store's own count of
  // writes is checked too.
  EXPECT_EQ(app->store->writeCount(), 0u);
  EXPECT_TRUE(std::filesystem::exists(loginEntry()));
}

TEST_F(StartUpTest, SwitchingTheLanguageRebuildsTheScreenInIt) {
  auto app = start();
  EXPECT_EQ(app->root->texts().localeName(), "en");
  app->root->setLanguage("fr");
  EXPECT_EQ(app->root->texts().localeName(), "fr");
  EXPECT_EQ(app->root->texts().startTracking(), "Démarrer le suivi");
  app->root->setLanguage("en");
  EXPECT_EQ(app->root->texts().localeName(), "en");
}

TEST_F(StartUpTest, ScreenControllersAreBuiltLongAfterWiringAndTheSettingsSwitchTheLanguage) {
  auto app = start();
  // Made long after start-up, as a screen makes them when it is pushed.
  auto settings = app->graph->makeSettingsController();
  // No screen is pushed here, so the test itself calls onInit() and, at the end, close() on the
  // three controllers it keeps.
  settings->onInit();
  auto stats = app->graph->makeStatsController();
  stats->onInit();
  // The second controller is compared by address and dropped at once, without onInit().
  EXPECT_NE(app->graph->makeStatsController(), stats) << "each visit has its own";
  auto projects = app->graph->makeProjectsController();
  projects->onInit();
  async::runUntilComplete(settings->setLanguage("fr"));
  // The controller's task may be complete before the root has switched, so the loop is pumped in
  // small steps until the language arrives, at most 50 times. The check below decides whether it
  // did.
  for (int i = 0; i < 50 && app->root->texts().localeName() != "fr"; ++i) async::pumpMainLoop(1);
  EXPECT_EQ(app->root->texts().localeName(), "fr");
  projects->close();
  stats->close();
  settings->close();
}

TEST_F(StartUpTest, TheOpenSettingsScreenSwitchesToFrenchAtOnce) {
  auto app = start();
  Gtk::Window window;
  window.add(app->root->widget());
  window.show_all();
  auto buttons = testing::buttonsWithTooltip(app->root->widget(), "Settings");
  ASSERT_FALSE(buttons.empty());
  buttons[0]->clicked();
  const auto pump = [] { async::pumpMainLoop(50); };
  pump();
  // A snapshot of the strings on screen. It has to be taken again after the switch, since it does
  // not follow the widgets.
  auto texts = testing::visibleTexts(app->root->widget());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Idle pause after"), texts.end());
  // As a person does: the language menu's French entry.
  auto* french = testing::menuItem(app->root->widget(), "Français");
  // The helper returns null when no such entry is found; stopping here avoids activating it
  // through a null pointer.
  ASSERT_NE(french, nullptr);
  french->activate();
  pump();
  texts = testing::visibleTexts(app->root->widget());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Pause après inactivité"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Réglages"), texts.end());
  // `window` was declared after `app` and so is destroyed first. Taking the root widget out
  // beforehand keeps it from being inside a window that is going away.
  window.remove();
}

TEST_F(StartUpTest, ACheckpointLeftByACrashBecomesOneStoredSessionAtStart) {
  const auto started = LocalDateTime::local(2026, 12, 14, 10);
  // Must be written before start(), which reads it. The first-run flags are set, so this counts as
  // a later launch and not a fresh home. The checkpoint runs from 10:00 to 10:50, with 2,400,000
  // ms (40 min) active and 600,000 ms (10 min) idle, which together fill the 50 minutes.
  testing::writeFile(settingsFile(),
                     "{\"vimo.first_run_done\":true,\"vimo.autostart_unconsented_revoked\":true,"
                     "\"vimo.session_ckpt_started_at_ms\":" +
                         std::to_string(started.millisecondsSinceEpoch()) +
                         ",\"vimo.session_ckpt_updated_at_ms\":" +
                         std::to_string((started + minutes(50)).millisecondsSinceEpoch()) +
                         ",\"vimo.session_ckpt_active_ms\":2400000,"
                         "\"vimo.session_ckpt_idle_ms\":600000}");
  auto app = start();
  auto tracking = app->graph->tracking;
  // Recovery may still be going on after start(). With TRUE each iteration sleeps until the main
  // loop has something to do, so this waits without spinning; the count bounds the number of
  // wake-ups, not the time.
  for (int i = 0; i < 10000 && !tracking->isSettled(); ++i) g_main_context_iteration(nullptr, TRUE);
  auto sessions = app->graph->sessions;
  const auto stored =
      async::runUntilComplete(sessions->sessionsBetween(started, started.addDays(1)));
  ASSERT_EQ(stored.size(), 1u);
  // The session ends at the checkpoint's last update, not at the time of this start, so the time
  // after the crash is not counted.
  EXPECT_EQ(stored[0].endedAt, started + minutes(50));
  EXPECT_EQ(stored[0].active, minutes(40));
  // A checkpoint left in place could be recovered again by the next start, storing the same
  // session twice.
  EXPECT_FALSE(app->store->containsKey("session_ckpt_started_at_ms"));
}

}  // namespace
}  // namespace vimo
