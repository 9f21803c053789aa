// Real key presses in the test's X server reach the grabbed shortcut.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/async/run_until_complete.h"
#include "host/plugins/keybinder_hotkeys.h"

namespace {

void pumpFor(int milliseconds) { vimo::async::pumpMainLoop(milliseconds / 5, 5'000); }

TEST(KeybinderHotkeysTest, AltShiftAFiresOnlyWhileRegistered) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  KeybinderHotkeys hotkeys;
  ASSERT_TRUE(hotkeys.available());
  int presses = 0;
  hotkeys.registerHotkey("<Alt><Shift>a", [&] { ++presses; });
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_EQ(presses, 2);

  hotkeys.unregisterAll();
  ASSERT_EQ(system("xdotool key alt+shift+a"), 0);
  pumpFor(300);
  EXPECT_EQ(presses, 2) << "nothing is grabbed after unregistering";
}

}  // namespace
