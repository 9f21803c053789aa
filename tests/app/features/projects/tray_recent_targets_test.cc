/*
 * Checks the recently tracked targets offered in the tray menu, first as a plain function over
 * lists and then as a live menu. The live part joins a fake tray and window to a board and
 * tracking controller over a stored database, with one session feed that the board, the tracker
 * and the menu share. A test stores its history, opens the menu, then clicks items or changes the
 * board, and settles before reading the labels. Item keys carry positions that shift when the list
 * changes, so a click refers to the list as last read.
 */
#include "app/features/projects/presentation/tray_recent_targets.h"

#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_platform.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;
using std::chrono::minutes;

TEST(RecentTargetsTest, LatestFirstEachOnceOnlyWhatTheBoardHoldsAndNotTheTrackedOne) {
  // The sessions below start at local times, so the zone is fixed to give the same instants on any
  // machine.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  const std::vector<Project> projects{{1, "Client", std::nullopt, false},
                                      {2, "Thesis", std::nullopt, false}};
  const std::map<std::int64_t, std::vector<Task>> tasks{
      {1, {{10, 1, "Checkout", false}, {11, 1, "Search", false}}}};
  const auto at = [](int day, int hour) { return LocalDateTime::local(2026, 12, day, hour); };
  const auto session = [](LocalDateTime start, std::optional<std::int64_t> project,
                          std::optional<std::int64_t> task) {
    return WorkSession{std::nullopt, start, start + hours(1), hours(1), Duration(0), project, task};
  };
  // Deliberately out of order, with one target worked on twice, so the function has to sort and
  // drop repeats itself.
  const std::vector<WorkSession> sessions{
      session(at(14, 9), 1, 10),           session(at(15, 9), 2, std::nullopt),
      session(at(15, 11), 1, 10),          session(at(15, 12), std::nullopt, std::nullopt),
      session(at(13, 9), 3, std::nullopt),  // archived or deleted: not on the board
      session(at(13, 10), 1, 99),           // its task is gone
      session(at(12, 9), 1, 11),           session(at(11, 9), 1, std::nullopt)};
  using Targets = std::vector<RecentTarget>;
  // Checkout leads through its session on the 15th at 11, and Thesis follows with 9 that day. The
  // session of the missing task 99 is dropped, not counted for its project: otherwise Client, of
  // the 13th, would come ahead of Search, of the 12th.
  EXPECT_EQ(recentTargets(sessions, projects, tasks, std::nullopt, 5),
            (Targets{{1, 10, "Client / Checkout"},
                     {2, std::nullopt, "Thesis"},
                     {1, 11, "Client / Search"},
                     {1, std::nullopt, "Client"}}));
  // The tracked target is taken out before the limit applies, so two others still fill the two
  // places.
  EXPECT_EQ(recentTargets(sessions, projects, tasks, RecentTarget{1, 10, ""}, 2),
            (Targets{{2, std::nullopt, "Thesis"}, {1, 11, "Client / Search"}}));
}

// The tray's menu over a real SQLite file, board and tracking controller.
class TrayRecentTargetsTest : public testing::TrackingFixture {
 protected:
  // The base class goes first: it makes the repositories, tracker and clock used here.
  void SetUp() override {
    TrackingFixture::SetUp();
    auto settings = std::make_shared<SharedPrefsSettingsRepository>(
        std::make_shared<KeyValueStore>(home.root() / "shell.json", time));
    shell = std::make_unique<DesktopShell>(settings, window, tray, "/opt/logo.png");
    async::runUntilComplete(shell->init());
    board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
    // The board and the tracker follow the same feed that the menu is given in open().
    board->follow(*feed);
    tracking->follow(feed);
    await(board->load());
  }
  // The menu refers to the shell and the fixture's clock, so it goes before the base class takes
  // its parts down.
  void TearDown() override {
    targets.reset();
    TrackingFixture::TearDown();
  }
  // Kept out of SetUp so that a test can store its past sessions before the menu first reads them.
  void open() {
    targets = std::make_unique<TrayRecentTargets>(
        *shell, TrayRecentTargets::Dependencies{sessions, feed, tracking, board, &time});
    settleAll();
  }
  void settleAll() {
    // Each turn blocks until the main loop has something to do, and the loop ends early once both
    // the menu and the tracker are settled. The limit bounds the turns, not the time.
    for (int i = 0; i < 1000 && !(targets->isSettled() && tracking->isSettled()); ++i)
      g_main_context_iteration(nullptr, TRUE);
    settle();
  }
  // Picks the target items out of the whole tray menu by their key prefix and keeps the menu's
  // order.
  std::vector<std::string> targetLabels() const {
    std::vector<std::string> labels;
    for (const auto& item : tray->menu) {
      if (item.key.rfind("target-", 0) == 0) labels.push_back(item.label);
    }
    return labels;
  }
  // Writes a half-hour session straight to the repository, as history from before the menu was
  // opened.
  void worked(LocalDateTime start, std::int64_t project, std::optional<std::int64_t> task) {
    await(sessions->saveSession(
        {std::nullopt, start, start + minutes(30), minutes(30), Duration(0), project, task}));
  }

  std::shared_ptr<testing::FakeWindowManager> window =
      std::make_shared<testing::FakeWindowManager>();
  std::shared_ptr<testing::FakeTrayIcon> tray = std::make_shared<testing::FakeTrayIcon>();
  std::unique_ptr<DesktopShell> shell;
  std::shared_ptr<StoredSessionsFeed> feed = std::make_shared<StoredSessionsFeed>();
  std::shared_ptr<ProjectBoardController> board;
  std::unique_ptr<TrayRecentTargets> targets;
};

TEST_F(TrayRecentTargetsTest, StartsOrSwitchesInOneClickAndFollowsRenamesArchivesAndStops) {
  const auto client = await(projects->create({std::nullopt, "Client", std::nullopt, false}));
  const auto thesis = await(projects->create({std::nullopt, "Thesis", std::nullopt, false}));
  const auto checkout = await(tasks->create({std::nullopt, client, "Checkout", false}));
  // Thesis was started an hour after Checkout, so it comes first, as target-0.
  worked(time.now() - hours(3), client, checkout);
  worked(time.now() - hours(2), thesis, std::nullopt);
  // The projects were created through the repositories, so the board has to load them before it
  // can name them.
  await(board->load());
  open();
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Thesis", "Client / Checkout"}));

  tray->onItem("target-1");  // Client / Checkout starts
  settleAll();
  EXPECT_TRUE(tracking->isTrackingTarget(client, checkout));
  // With Checkout out of the list, Thesis becomes target-0, the key clicked next.
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Thesis"})) << "not the tracked one";
  pass(std::chrono::seconds(5));
  tray->onItem("target-0");  // switches to Thesis: Checkout's session is stored
  settleAll();
  EXPECT_TRUE(tracking->isTrackingTarget(thesis, std::nullopt));
  // The two sessions stored at the start, plus Checkout's five seconds.
  EXPECT_EQ(storedSessions(), 3u);
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Client / Checkout"}));

  await(board->renameProject(client, "Client website"));
  settleAll();
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Client website / Checkout"}));
  pass(std::chrono::seconds(5));
  await(tracking->stop());
  settleAll();
  // Once stopped, Thesis is back in the list, and first, because it was tracked last.
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Thesis", "Client website / Checkout"}));
  // Archiving the project takes its task's item out as well, though the stored session stays.
  await(board->setProjectArchived(client, true));
  settleAll();
  EXPECT_EQ(targetLabels(), (std::vector<std::string>{"Thesis"})) << "archived: off the tray";
}

}  // namespace
}  // namespace vimo
