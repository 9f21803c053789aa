/*
 * Checks what the tray icon shows while time is tracked: its menu, tooltip and picture. A menu key
 * goes in through the fake tray, passes the real desktop shell to the real tracking controller,
 * and the resulting state comes back as values the fake tray keeps for the tests to read. Fake
 * time and a settable idle time drive the session in between. The last test calls the tooltip's
 * static formatter directly, with no fixture.
 */
#include "app/features/time_tracking/presentation/tray_tracking_status.h"

#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_platform.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// The tray as the desktop shell shows it, following a real tracking controller
// on fake time.
class TrayTrackingStatusTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    auto settings = std::make_shared<SharedPrefsSettingsRepository>(
        std::make_shared<KeyValueStore>(home.root() / "shell.json", time));
    shell = std::make_unique<DesktopShell>(settings, window, tray, "/opt/logo.png");
    async::runUntilComplete(shell->init());
    // The callback reads `texts` anew at each call, so a test switches the language by replacing
    // the pointer and refreshing. It hands out a reference, which dies with the old texts at that
    // replacement.
    status = std::make_unique<TrayTrackingStatus>(
        *shell, tracking, [this]() -> const AppLocalizations& { return *texts; });
  }
  void TearDown() override {
    // The status was built on the shell and the tracking controller, so it goes first, before the
    // base fixture takes its own parts down.
    status.reset();
    TrackingFixture::TearDown();
  }

  void choose(const std::string& key) {
    tray->onItem(key);
    settle();
  }
  // Separators become "-", so one comparison covers the labels, their order and their grouping.
  std::vector<std::string> menuLabels() const {
    std::vector<std::string> labels;
    for (const auto& item : tray->menu) labels.push_back(item.separator ? "-" : item.label);
    return labels;
  }

  std::shared_ptr<testing::FakeWindowManager> window =
      std::make_shared<testing::FakeWindowManager>();
  std::shared_ptr<testing::FakeTrayIcon> tray = std::make_shared<testing::FakeTrayIcon>();
  std::unique_ptr<DesktopShell> shell;
  std::unique_ptr<AppLocalizations> texts = builtTranslations().lookup("en");
  std::unique_ptr<TrayTrackingStatus> status;
};

TEST_F(TrayTrackingStatusTest, TheMenuStartsAndStopsTrackingAndSaysWhichItWillDo) {
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Start tracking", "-", "Show", "Quit"}));
  EXPECT_EQ(tray->toolTip, "Vimo-vimo — IDLE");

  choose("tracking");
  EXPECT_TRUE(tracking->isRunning());
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Stop", "-", "Show", "Quit"}));
  EXPECT_EQ(tray->toolTip, "Vimo-vimo — REC 0 min");

  // The session is still running here, so the French label expected is the one for stopping.
  // Replacing the texts announces nothing by itself; refresh() has the menu written again.
  texts = builtTranslations().lookup("fr");
  status->refresh();
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Arrêter", "-", "Afficher", "Quitter"}));

  pass(seconds(3));
  choose("tracking");
  EXPECT_FALSE(tracking->isRunning());
  EXPECT_EQ(menuLabels(),
            (std::vector<std::string>{"Démarrer le suivi", "-", "Afficher", "Quitter"}));
  EXPECT_EQ(tray->toolTip, "Vimo-vimo — Inactif");
  choose("show");
  EXPECT_EQ(window->log.back(), "focus") << "the other entries still work";
}

TEST_F(TrayTrackingStatusTest, OffersTheLastAbsenceAsWorkWhileTheOpenSessionHasOne) {
  choose("tracking");
  pass(seconds(400));
  // The fake idle time stays at 300 s until the test changes it; it does not grow with the clock.
  idle->seconds = 300;
  pass(seconds(60));
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Stop", "-", "Show", "Quit"}))
      << "not while still away";
  idle->seconds = 0;
  pass(seconds(1));
  EXPECT_EQ(menuLabels(),
            (std::vector<std::string>{"Stop", "Count last absence as work", "-", "Show", "Quit"}));
  EXPECT_GT(tracking->idle().get(), seconds(300));
  choose("away");
  EXPECT_EQ(tracking->idle().get(), Duration(0));
  // 400 s at work, 60 s away and 1 s after the return make 461 s. Counting the absence moves its
  // time from idle to active, so idle falls to zero and nothing is lost.
  EXPECT_EQ(tracking->elapsed().get(), seconds(461)) << "all of it active";
  EXPECT_EQ(menuLabels(), (std::vector<std::string>{"Stop", "-", "Show", "Quit"}))
      << "counted once";
}

TEST_F(TrayTrackingStatusTest, TheTooltipShowsTheCurrentMinuteAndIsWrittenOnlyWhenItTurns) {
  // Whenever the pointer rests on the icon, the tooltip says what the
  // session's time says, to the minute.
  auto current = [&] {
    // The expected text comes from the same formatter and the controller's present values, so this
    // test checks that the tooltip is up to date; the wording is checked elsewhere.
    return TrayTrackingStatus::toolTip(*texts, tracking->status().get(), tracking->elapsed().get());
  };
  // Steps one second at a time, so a tooltip that lags is caught in the second it goes stale. A
  // failed ASSERT leaves only this lambda, and the test goes on after it.
  auto passWatching = [&](Duration length) {
    for (Duration done(0); done < length; done += seconds(1)) {
      pass(seconds(1));
      ASSERT_EQ(tray->toolTip, current()) << "at " << wholeSeconds(tracking->elapsed().get());
    }
  };
  choose("tracking");
  // Taken after the start, so the write that announces the running session is not counted. The
  // five that follow fall at 60, 120, 180, 240 and 300 s.
  const int writesAtStart = tray->toolTipWrites;
  passWatching(minutes(5));
  EXPECT_EQ(tray->toolTipWrites - writesAtStart, 5) << "a write per minute, never per second";
  EXPECT_EQ(tray->toolTip, "Vimo-vimo — REC 5 min");

  // Paused and resumed part-way through a minute: the next minute turns
  // when the session's own time reaches it, not a minute after the resume.
  passWatching(seconds(37));
  idle->seconds = 100'000;
  passWatching(seconds(3));
  ASSERT_EQ(tracking->status().get(), TrackingStatus::paused);
  // rfind with position 0 can match only at the beginning, so this is a prefix test; the minutes
  // after it are left to `current`.
  EXPECT_EQ(tray->toolTip.rfind("Vimo-vimo — PAUSE ", 0), 0u) << tray->toolTip;
  idle->seconds = 0;
  // Ninety seconds are longer than a minute, so the session's time crosses a minute boundary after
  // the resume, wherever the pause left it.
  passWatching(seconds(90));
  ASSERT_EQ(tracking->status().get(), TrackingStatus::running);

  choose("tracking");
  const int writesAtStop = tray->toolTipWrites;
  pass(minutes(3));
  EXPECT_EQ(tray->toolTipWrites, writesAtStop) << "nothing to refresh while stopped";
}

TEST_F(TrayTrackingStatusTest, ThePictureSaysWhetherTrackingRunsIsPausedOrStopped) {
  // Only the file name is compared, which keeps the test independent of the folder the icons are
  // in.
  auto picture = [&] { return std::filesystem::path(tray->icon).filename().string(); };
  EXPECT_EQ(picture(), "tray-stopped.png");
  choose("tracking");
  EXPECT_EQ(picture(), "tray-running.png");
  idle->seconds = 100'000;
  pass(seconds(2));
  EXPECT_EQ(picture(), "tray-paused.png");
  idle->seconds = 0;
  pass(seconds(2));
  EXPECT_EQ(picture(), "tray-running.png");
  choose("tracking");
  EXPECT_EQ(picture(), "tray-stopped.png");
}

TEST(TrayToolTipTest, NamesTheStatusAsTheMainScreenDoes) {
  // 3723 s is 1 h 2 min 3 s: the seconds are dropped, and minutes get two digits once there are
  // hours.
  EXPECT_EQ(TrayTrackingStatus::toolTip(englishTexts(), TrackingStatus::running, seconds(3723)),
            "Vimo-vimo — REC 1 h 02 min");
  // Minutes are cut, not rounded: 59 s is still 0 min.
  EXPECT_EQ(TrayTrackingStatus::toolTip(englishTexts(), TrackingStatus::paused, seconds(59)),
            "Vimo-vimo — PAUSE 0 min");
  EXPECT_EQ(TrayTrackingStatus::toolTip(frenchTexts(), TrackingStatus::running, seconds(36'059)),
            "Vimo-vimo — En cours 10 h 00 min");
  // When stopped, the time passed in is left out of the text.
  EXPECT_EQ(TrayTrackingStatus::toolTip(englishTexts(), TrackingStatus::stopped, seconds(59)),
            "Vimo-vimo — IDLE");
}

}  // namespace
}  // namespace vimo
