/*
 * Drives DesktopShell against a fake window manager and a fake tray that record what they are
 * told, and checks centeredWindow on plain rectangles. A fixture test typically prepares settings
 * and fakes, calls start(), fires a callback such as window->onClose or tray->onItem, then
 * compares window->log with the exact calls expected, in order. Work that the shell does in tasks
 * shows up in the log only after the main loop has turned.
 */
#include "app/core/platform/desktop_shell.h"

#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/window_placement.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using Log = std::vector<std::string>;

// The window is centred in the chosen monitor's rectangle, origin included. On the second monitor
// x = 1920 + (2560 - 440) / 2 = 2980 and y = 100 + (1340 - 720) / 2 = 410.
TEST(WindowPlacementTest, CentresOnTheMonitorUnderThePointer) {
  const std::vector<platform::Monitor> two = {{{0, 0, 1920, 1050}, true},
                                              {{1920, 100, 2560, 1340}, false}};
  struct Case {
    std::vector<platform::Monitor> monitors;
    std::optional<std::pair<int, int>> pointer;
    std::optional<platform::Rect> expected;
  };
  const Case cases[] = {
      {two, std::make_pair(100, 100), platform::Rect{740, 165, 440, 720}},
      {two, std::make_pair(2000, 500), platform::Rect{2980, 410, 440, 720}},
      {two, std::make_pair(-500, -500), platform::Rect{740, 165, 440, 720}},  // on none: primary
      {two, std::nullopt, platform::Rect{740, 165, 440, 720}},
      {{}, std::make_pair(0, 0), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(centeredWindow(c.monitors, c.pointer, 440, 720), c.expected);
}

class DesktopShellTest : public ::testing::Test {
 protected:
  // Call it once the settings and the fakes' switches are set, so that init() runs with them. The
  // log is emptied last, leaving a test only the calls made after start-up.
  void start() {
    shell = std::make_unique<DesktopShell>(settings, window, tray,
                                           "/opt/vimo/data/assets/logo/logo.png");
    runUntilComplete(shell->init());
    window->log.clear();
  }
  void close() {
    window->onClose();
    async::drainMainLoop();
  }

  testing::TempHome home;
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  // The initializer uses home and time, so both must be declared above it. Members are destroyed
  // in reverse order: the shell goes first and the home folder last.
  std::shared_ptr<SharedPrefsSettingsRepository> settings =
      std::make_shared<SharedPrefsSettingsRepository>(
          std::make_shared<KeyValueStore>(home.root() / "settings.json", time));
  std::shared_ptr<testing::FakeWindowManager> window =
      std::make_shared<testing::FakeWindowManager>();
  std::shared_ptr<testing::FakeTrayIcon> tray = std::make_shared<testing::FakeTrayIcon>();
  std::unique_ptr<DesktopShell> shell;
};

TEST_F(DesktopShellTest, InitShapesAndShowsTheWindowThenSetsUpTheTray) {
  shell = std::make_unique<DesktopShell>(settings, window, tray, "/opt/logo.png");
  runUntilComplete(shell->init());
  // Size and position come before "show", so the window does not appear and then jump. 740x180 is
  // the centre of a 1920x1080 area at the origin: (1080 - 720) / 2 = 180.
  EXPECT_EQ(window->log, (Log{"restore", "size 440x720", "move 740x180", "min 380x600",
                              "title Vimo-vimo", "show", "focus", "prevent-close on"}));
  EXPECT_EQ(tray->icon, "/opt/logo.png");
  EXPECT_EQ(tray->toolTip, "Vimo-vimo");
  ASSERT_EQ(tray->menu.size(), 2u);
  EXPECT_EQ(tray->menu[0].label, "Show");
  EXPECT_EQ(tray->menu[1].label, "Quit");
}

// The tray as a remote: the targets first, each picked by its place, then
// what tracking does, then the window and the program.
TEST_F(DesktopShellTest, TheTargetEntriesComeFirstAndEachTellsWhichWasPicked) {
  start();
  std::vector<std::size_t> picked;
  shell->setMenuWords("Afficher", "Quitter");
  shell->setTrackingEntry("Arrêter", [] {});
  shell->setTargetEntries({"Client / Checkout", "Thesis"},
                          [&](std::size_t index) { picked.push_back(index); });
  std::vector<std::string> labels;
  for (const auto& item : tray->menu) labels.push_back(item.separator ? "-" : item.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Client / Checkout", "Thesis", "-", "Arrêter", "-",
                                              "Afficher", "Quitter"}));
  // Ids count from zero, so this is "Thesis"; 7 is past the two entries and must not reach the
  // callback.
  tray->onItem("target-1");
  tray->onItem("target-7");  // a menu the host still showed after it shrank
  EXPECT_EQ(picked, (std::vector<std::size_t>{1}));
  // The separator has to go with the last target, or the menu would now begin with it.
  shell->setTargetEntries({}, nullptr);
  EXPECT_EQ(tray->menu.front().label, "Arrêter");
}

TEST_F(DesktopShellTest, CloseFollowsTheSettingReadAtEachClose) {
  runUntilComplete(settings->setCloseToTray(true));
  start();
  close();
  EXPECT_EQ(window->log, Log{"hide"});

  tray->onActivate();  // left click brings it back
  EXPECT_EQ(window->log, (Log{"hide", "show", "focus"}));

  // Changed under a running shell: one that had read the setting only in init() would still hide
  // the window.
  runUntilComplete(settings->setCloseToTray(false));
  window->log.clear();
  close();
  EXPECT_EQ(window->log, (Log{"prevent-close off", "destroy"}));
}

// A window hidden with no tray to click could not be brought back, so minimising wins over the
// setting.
TEST_F(DesktopShellTest, WithoutATrayHostTheWindowIsMinimisedNotLost) {
  runUntilComplete(settings->setCloseToTray(true));
  tray->host = false;
  start();
  close();
  EXPECT_EQ(window->log, Log{"iconify"});
}

TEST_F(DesktopShellTest, TheMenuShowsAndQuitsWhateverTheSetting) {
  runUntilComplete(settings->setCloseToTray(true));
  start();
  tray->onItem("show");
  EXPECT_EQ(window->log, (Log{"show", "focus"}));
  tray->onItem("quit");
  EXPECT_EQ(window->log, (Log{"show", "focus", "prevent-close off", "destroy"}));
}

// Every way of quitting stores the open session first; the window goes only
// then, and goes even when storing fails.
TEST_F(DesktopShellTest, QuittingWaitsForTheSessionToBeStoredThenEnds) {
  start();
  for (const bool storingFails : {false, true}) {
    SCOPED_TRACE(storingFails);
    window->log.clear();
    async::TaskCompletionSource<void> stored;
    int asked = 0;
    shell = std::make_unique<DesktopShell>(settings, window, tray, "/opt/logo.png");
    runUntilComplete(shell->init());
    window->log.clear();
    // The returned task stays open until the test completes it below, which holds the shell
    // halfway through quitting.
    shell->setBeforeQuit([&] {
      ++asked;
      return stored.task();
    });
    tray->onItem("quit");
    shell->quit();  // --quit, or a logout, while the first one waits
    async::drainMainLoop();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->log, Log{}) << "nothing goes before the session is stored";
    if (storingFails) {
      stored.setException(std::make_exception_ptr(std::runtime_error("disk full")));
    } else {
      stored.setValue();
    }
    async::drainMainLoop();
    EXPECT_EQ(window->log, (Log{"prevent-close off", "destroy"}));
  }
}

// Icon and tooltip share one step, which the icon's failure cuts short; the menu must not depend
// on it.
TEST_F(DesktopShellTest, AFailingTrayIconStillSetsTheMenu) {
  tray->failIcon = true;
  EXPECT_NO_THROW(start());
  EXPECT_EQ(tray->menu.size(), 2u);
  EXPECT_TRUE(tray->toolTip.empty()) << "the rest of that step is skipped";
}

}  // namespace
}  // namespace vimo
