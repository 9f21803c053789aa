// Real key presses in the test's X server reach the grabbed shortcut.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/async/fire_and_forget.h"
#include "app/core/async/run_until_complete.h"
#include "host/plugins/keybinder_hotkeys.h"
#include "tests/support/temp_home.h"

namespace {

// Turns the main loop in steps of 5 ms, so 300 ms makes 60 turns. The division drops the
// remainder: anything under 5 ms makes no turn. Key presses reach their handlers only while the
// loop turns.
void pumpFor(int milliseconds) { vimo::async::pumpMainLoop(milliseconds / 5, 5'000); }

TEST(KeybinderHotkeysTest, AltShiftAFiresOnlyWhileRegistered) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  KeybinderHotkeys hotkeys;
  ASSERT_TRUE(hotkeys.canGrab());
  int presses = 0;
  hotkeys.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++presses; });
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_EQ(presses, 2);

  // Also drops the handler while `presses`, which it refers to, is still in scope: locals are
  // destroyed in reverse order, so the counter would go before `hotkeys`.
  hotkeys.unregisterAll();
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_EQ(presses, 2) << "nothing is grabbed after unregistering";
}

// In a Wayland session an X11 grab would only see keys typed into other X11
// programs: the shortcut is not offered there.
TEST(KeybinderHotkeysTest, AWaylandSessionCannotGrabEvenThroughXWayland) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  struct Case {
    const char* sessionType;
    const char* waylandDisplay;
    bool canGrab;
  };
  // A session type that is set decides alone: "x11" can grab even with a Wayland display present.
  // Without a type, WAYLAND_DISPLAY decides: "wayland-0" means no grab, and with neither variable
  // the session counts as X11.
  for (const auto& c : {Case{"wayland", nullptr, false}, Case{"x11", nullptr, true},
                        Case{nullptr, "wayland-0", false}, Case{"x11", "wayland-0", true},
                        Case{nullptr, nullptr, true}}) {
    auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    // Both variables are in place before the KeybinderHotkeys of this round is made, and are
    // scoped to the round, so one case does not leak into the next.
    vimo::testing::ScopedEnv session("XDG_SESSION_TYPE", value(c.sessionType));
    vimo::testing::ScopedEnv wayland("WAYLAND_DISPLAY", value(c.waylandDisplay));
    KeybinderHotkeys hotkeys;
    EXPECT_EQ(hotkeys.canGrab(), c.canGrab)
        << (c.sessionType ? c.sessionType : "-") << " " << (c.waylandDisplay ? "wayland" : "-");
  }
}

// Registering a shortcut again replaces its handler: only the new one runs,
// and the old one, freed, is never called (AddressSanitizer's build would
// report it).
TEST(KeybinderHotkeysTest, ANewHandlerForABoundShortcutReplacesTheOld) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  KeybinderHotkeys hotkeys;
  int first = 0;
  int second = 0;
  hotkeys.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++first; });
  hotkeys.registerHotkey("<Alt><Shift>a", "Start or stop tracking", [&] { ++second; });
  // One press tells the three outcomes apart: a kept old handler would raise `first`, and a lost
  // replacement would leave `second` at 0.
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  hotkeys.unregisterAll();
}

}  // namespace

#include "app/features/settings/presentation/hotkey_controller.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/support/temp_home.h"
#include "tests/support/tracking_controller_factory.h"

namespace {

using vimo::LocalDateTime;

// Runs the whole path from a key press through the hotkey service and the controller to the
// tracking state, with the database and the settings in a temporary home.
TEST(HotkeyControllerTest, AltShiftATogglesTrackingOnlyWhenSwitchedOn) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  vimo::testing::TempHome home;
  vimo::testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  const auto path = home.root() / "vimovimo.sqlite";
  auto sessions = std::make_shared<vimo::SessionRepositoryImpl>(
      std::make_shared<vimo::SessionLocalDataSource>(
          std::make_shared<vimo::db::AppDatabase>([path] { return path; })),
      time);
  auto tracking = vimo::testing::makeTrackingController(sessions, home.root(), time);
  auto settings = std::make_shared<vimo::SharedPrefsSettingsRepository>(
      std::make_shared<vimo::KeyValueStore>(home.root() / "prefs.json", time));
  // The shortcut's callback cannot wait for a task, so toggling is started and left to finish
  // while the loop turns. The lambda shares ownership of `tracking`, which therefore lives as long
  // as the callback does.
  auto controller = std::make_shared<vimo::HotkeyController>(
      settings, std::make_shared<vimo::GlobalHotkeyService>(std::make_shared<KeybinderHotkeys>()),
      [tracking] { vimo::async::startWithoutWaiting(tracking->toggle(), "the shortcut"); });

  controller->onInit();  // the setting is off: nothing is grabbed
  pumpFor(100);
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_FALSE(tracking->isRunning());

  vimo::async::runUntilComplete(controller->apply(true));
  // A doubled grab would show at the next press: two toggles would start and stop tracking at
  // once, and isRunning() would be false where true is expected.
  vimo::async::runUntilComplete(controller->apply(true));  // still one grab
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_TRUE(tracking->isRunning());
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_FALSE(tracking->isRunning());
  // The shortcut is switched off before tracking closes, so no later press can toggle a closed
  // controller.
  vimo::async::runUntilComplete(controller->apply(false));
  tracking->close();
}

}  // namespace
