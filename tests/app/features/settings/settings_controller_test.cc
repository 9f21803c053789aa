/*
 * Exercises the settings controller over a real store, repository and autostart service in a
 * temporary home, with recording callbacks in place of its outward effects. A test loads the
 * settings, awaits a setter, then compares the controller's observable value, the stored key or
 * the recorded calls. The fixture is built anew for each test, so counts start at zero.
 */
#include "app/features/settings/presentation/settings_controller.h"

#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

using async::runUntilComplete;

class SettingsControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsController::Effects effects;
    effects.reminderChanged = [this] { ++reminderChanges; };
    // The controller expects a task here, so the recorder returns one that is already complete.
    effects.hotkey = [this](bool on) {
      hotkeyCalls.push_back(on);
      return async::completedTask();
    };
    effects.language = [this](const std::string& code) { languages.push_back(code); };
    controller = std::make_shared<SettingsController>(settings, autostart, effects);
  }
  void load() { runUntilComplete(controller->_load()); }

  // Members are initialised in declaration order: the store needs home and time, the repository
  // needs the store. Moving one above what it uses would read an unconstructed member.
  testing::TempHome home;
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  std::shared_ptr<KeyValueStore> store =
      std::make_shared<KeyValueStore>(home.root() / "settings.json", time);
  std::shared_ptr<SharedPrefsSettingsRepository> settings =
      std::make_shared<SharedPrefsSettingsRepository>(store);
  std::shared_ptr<LaunchAtStartupAutostartService> autostart =
      std::make_shared<LaunchAtStartupAutostartService>(
          [this] { return home.root(); }, [] { return std::filesystem::path("/usr/bin/vimo"); });
  std::shared_ptr<SettingsController> controller;
  int reminderChanges = 0;
  std::vector<bool> hotkeyCalls;
  std::vector<std::string> languages;
};

TEST_F(SettingsControllerTest, SettersApplyTheirLowerBoundsAndStoreWholeUnits) {
  load();
  // 60 s minus a minute is 0, which the setter raises to 10 s. Adding a minute to that gives 70 s,
  // stored below as a whole number of seconds.
  runUntilComplete(controller->setIdleThreshold(seconds(60) - minutes(1)));
  EXPECT_EQ(controller->idleThreshold().get(), seconds(10));
  runUntilComplete(controller->setIdleThreshold(controller->idleThreshold().get() + minutes(1)));
  EXPECT_EQ(store->getInt("idle_threshold_sec"), 70);

  std::vector<std::string> goals;
  // The step down lands on zero, shown as "None"; three steps up then give 30, 60 and 90 minutes.
  runUntilComplete(controller->setDailyGoal(controller->dailyGoal().get() - minutes(30)));
  goals.push_back(goalText(controller->dailyGoal().get(), englishTexts()));
  for (int i = 0; i < 3; ++i) {
    runUntilComplete(controller->setDailyGoal(controller->dailyGoal().get() + minutes(30)));
    goals.push_back(goalText(controller->dailyGoal().get(), englishTexts()));
  }
  EXPECT_EQ(goals, (std::vector<std::string>{"None", "30 min", "1h", "1h 30"}));
  EXPECT_EQ(goalText(Duration(0), frenchTexts()), "Aucun");

  // 3 minus 5 is -2 minutes, so negative input is raised to the minimum as well, like the zero
  // below.
  runUntilComplete(controller->setPomodoroWork(minutes(3) - minutes(5)));
  EXPECT_EQ(controller->pomodoroWork().get(), minutes(1));
  runUntilComplete(controller->setEyeRestInterval(Duration(0)));
  EXPECT_EQ(controller->eyeRestInterval().get(), minutes(1));
  // One call each from the work length and the eye rest interval; the idle threshold and the daily
  // goal trigger none.
  EXPECT_EQ(reminderChanges, 2);
}

TEST_F(SettingsControllerTest, TheLoginSwitchFollowsTheRealEntry) {
  runUntilComplete(autostart->setup());
  runUntilComplete(autostart->setEnabled(true));  // on disk, while the stored flag says false
  // Loading trusts the entry on disk over the stored flag and writes the answer back to the store.
  load();
  EXPECT_TRUE(controller->autostart().get());
  EXPECT_EQ(store->getBool("autostart"), true);
  runUntilComplete(controller->setAutostart(false));
  EXPECT_FALSE(std::filesystem::exists(autostart->entryPath()));
}

TEST_F(SettingsControllerTest, SideEffectsReachTheirServices) {
  load();
  runUntilComplete(controller->setGlobalHotkey(true));
  runUntilComplete(controller->setReminderMode(ReminderMode::pomodoro));
  runUntilComplete(controller->setLanguage("en"));
  // Exactly one call, so load() itself doesn't trigger the effect.
  EXPECT_EQ(hotkeyCalls, std::vector<bool>{true});
  EXPECT_EQ(reminderChanges, 1);
  EXPECT_EQ(languages, std::vector<std::string>{"en"});
  // The mode is stored as text, so existing settings files depend on this spelling.
  EXPECT_EQ(store->getString("reminder_mode"), "pomodoro");
  EXPECT_EQ(store->getString("language"), "en");
}

}  // namespace
}  // namespace vimo
