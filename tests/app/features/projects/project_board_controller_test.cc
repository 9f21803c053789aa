/*
 * Drives a project board through creating, playing, deleting, undoing and outside writes, then
 * compares its lists and today's totals with the tracking controller and the stored sessions. The
 * board shares the fixture's repositories, tracker and clock, so playing a target on the board
 * shows in tracking, and the session saved when it stops or switches returns as a total. Rows
 * written past the board need refreshToday() or an announcement before the tests read them there.
 */
#include "app/features/projects/presentation/project_board_controller.h"

#include <gtest/gtest.h>

#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;

// A real SQLite file and a real tracking controller on fake time.
class ProjectBoardControllerTest : public testing::TrackingFixture {
 protected:
  // The base setup runs first because the board is built from the fixture's members. Loading here
  // means each test starts with the board's lists already read.
  void SetUp() override {
    TrackingFixture::SetUp();
    board = std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking, time);
    await(board->load());
  }

  // Goes straight to the session repository, so a test calls refreshToday() before it reads
  // totals. The end is start plus active, which leaves no gap inside the session.
  void save(LocalDateTime start, Duration active, std::optional<std::int64_t> project,
            std::optional<std::int64_t> task) {
    await(sessions->saveSession(
        {std::nullopt, start, start + active, active, Duration(0), project, task}));
  }
  // Throws when the name is not listed, so a failed creation ends the test here instead of passing
  // a made-up id on. With duplicate names the first one listed wins.
  std::int64_t idOf(const std::string& name) {
    for (const auto& p : board->projects().get()) {
      if (p.name == name) return *p.id;
    }
    throw std::runtime_error("no project " + name);
  }

  std::shared_ptr<ProjectBoardController> board;
};

TEST_F(ProjectBoardControllerTest, CreatesWithTrimmedNamesAndIgnoresBlanks) {
  int reloads = 0;
  // The count stays at zero only if subscribing does not itself call back with the current list.
  auto subscription = board->projects().subscribe([&](const auto&) { ++reloads; });
  await(board->createProject("   \t "));
  EXPECT_EQ(reloads, 0) << "a blank name adds nothing and reloads nothing";
  await(board->createProject("  Writing  "));
  ASSERT_EQ(board->projects().get().size(), 1u);
  EXPECT_EQ(board->projects().get()[0].name, "Writing");
  const auto id = idOf("Writing");
  EXPECT_TRUE(board->tasksOf(id).empty());
  await(board->createTask(id, " Chapter 1 "));
  ASSERT_EQ(board->tasksOf(id).size(), 1u);
  EXPECT_EQ(board->tasksOf(id)[0].name, "Chapter 1");
  // No row has id 999: lookups of an unknown id give an empty list or zero, not an error.
  EXPECT_TRUE(board->tasksOf(999).empty());
  EXPECT_EQ(board->projectToday(999), Duration(0));
  EXPECT_EQ(board->taskToday(999), Duration(0));
}

TEST_F(ProjectBoardControllerTest, TodaysTotalsCountSavedActiveTimeByProjectAndTaskIndependently) {
  const auto today = time.now().startOfDay();
  // Totals follow the ids stored in the sessions; no project or task is created here. Project 3
  // gets 90 + 30 = 120 seconds, while task 7 gets only the 90 that name it.
  save(today + hours(8), seconds(90), 3, 7);
  save(today + hours(9), seconds(30), 3, std::nullopt);
  save(today + hours(9) + minutes(5), seconds(20), std::nullopt, 8);
  // A session belongs to the day it starts on, so not even its half hour after midnight is added
  // to the 120 and 90 seconds expected below.
  save(today - minutes(30), hours(1), 3, 7);  // yesterday 23:30 to today 00:30
  await(board->refreshToday());
  EXPECT_EQ(board->projectToday(3), seconds(120));
  EXPECT_EQ(board->taskToday(7), seconds(90));
  EXPECT_EQ(board->taskToday(8), seconds(20));
  // The session with a task but no project leaves no entry in the project totals.
  EXPECT_EQ(board->todayByProject().get().size(), 1u);
}

TEST_F(ProjectBoardControllerTest, PlayTogglesAndSwitchesTargetsAndRefreshesTotals) {
  await(board->createProject("P"));
  const auto p = idOf("P");
  await(board->createTask(p, "T"));
  const auto t = *board->tasksOf(p)[0].id;
  await(board->playTask(p, t));
  EXPECT_TRUE(tracking->isTrackingTarget(p, t));
  pass(seconds(40));
  await(board->playProject(p));  // another target: the task's session is saved
  EXPECT_TRUE(tracking->isTrackingTarget(p, std::nullopt));
  EXPECT_EQ(board->taskToday(t), seconds(40));
  pass(seconds(20));
  await(board->playProject(p));  // the tracked target: stop
  EXPECT_FALSE(tracking->isRunning());
  // A project's total includes its tasks' sessions: 40 seconds on the task plus 20 on the project
  // itself.
  EXPECT_EQ(board->projectToday(p), seconds(60));
}

TEST_F(ProjectBoardControllerTest, DeletingTheTrackedProjectStopsFirstAndDetachesTheSession) {
  // Both rounds use the same database. Each ends with its project deleted, so the next "Doomed" is
  // again the only project and index 0 finds it.
  for (bool withTask : {false, true}) {
    await(board->createProject("Doomed"));
    const auto p = idOf("Doomed");
    await(board->createTask(p, "T"));
    const auto t = *board->tasksOf(p)[0].id;
    if (withTask) {
      await(board->playTask(p, t));
    } else {
      await(board->playProject(p));
    }
    pass(seconds(15));
    await(board->deleteProject(board->projects().get()[0]));
    EXPECT_FALSE(tracking->isRunning()) << withTask;
    EXPECT_TRUE(board->projects().get().empty());
    const auto stored =
        await(sessions->sessionsBetween(time.now().startOfDay(), time.now() + seconds(1)));
    ASSERT_FALSE(stored.empty());
    // The session is saved with its 15 seconds before its target goes; deletion clears its ids but
    // keeps the time.
    EXPECT_EQ(stored.back().active, seconds(15));
    EXPECT_EQ(stored.back().projectId, std::nullopt);
    EXPECT_EQ(stored.back().taskId, std::nullopt);
  }
}

TEST_F(ProjectBoardControllerTest, DeletingAnotherTaskOfTheTrackedProjectKeepsTracking) {
  await(board->createProject("P"));
  const auto p = idOf("P");
  await(board->createTask(p, "A"));
  await(board->createTask(p, "B"));
  // Copies, because the list they come from changes once a task is deleted.
  const auto a = board->tasksOf(p)[0];
  const auto b = board->tasksOf(p)[1];
  await(board->playTask(p, *a.id));
  await(board->deleteTask(b));
  EXPECT_TRUE(tracking->isTrackingTarget(p, *a.id));
  // Moves tracking from task A to the project alone, so deleting A no longer touches the tracked
  // target.
  await(board->playProject(p));
  await(board->deleteTask(a));
  EXPECT_TRUE(tracking->isTrackingTarget(p, std::nullopt)) << "the project itself is tracked";
  await(board->deleteTask(Task{std::nullopt, p, "unsaved", false}));  // no id: nothing happens
}

// Start, Ctrl+Space, the shortcut, the tray and --toggle all start the last
// target played: once deleted, it must not come back as the id of a new
// session. Undo puts the rows back with their ids and their sessions.
TEST_F(ProjectBoardControllerTest, ADeletedTargetIsNotStartedAgainAndUndoPutsItAllBack) {
  await(board->createProject("Writing"));
  const auto p = idOf("Writing");
  await(board->createTask(p, "Chapter"));
  await(board->createTask(p, "Notes"));
  const auto chapter = board->tasksOf(p)[0];
  await(board->playTask(p, *chapter.id));
  pass(seconds(15));
  await(tracking->stop());

  // The task first: the project stays the target.
  const auto taskGone = await(board->deleteTask(chapter));
  // Only the task half of the target is cleared, so the next start would still go to the project.
  EXPECT_EQ(tracking->currentProjectId().get(), p);
  EXPECT_EQ(tracking->currentTaskId().get(), std::nullopt);
  // Undo works from the value the delete returned, so a test has to keep it.
  await(board->undoDelete(taskGone));
  EXPECT_EQ(board->tasksOf(p).size(), 2u);
  EXPECT_EQ(board->taskToday(*chapter.id), seconds(15)) << "its session has its task again";

  const auto projectGone = await(board->deleteProject(board->projects().get()[0]));
  EXPECT_EQ(tracking->currentProjectId().get(), std::nullopt);
  // The first toggle starts with no target and the second stops, which stores a 5 second session
  // beside the 15 second one.
  await(tracking->toggle());
  pass(seconds(5));
  await(tracking->toggle());
  auto stored = await(sessions->sessionsBetween(time.now().startOfDay(), time.now()));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].projectId, std::nullopt) << "not the deleted project's id";

  await(board->undoDelete(projectGone));
  ASSERT_EQ(board->projects().get().size(), 1u);
  EXPECT_EQ(board->projects().get()[0].id, p) << "the same id: the same project";
  EXPECT_EQ(board->tasksOf(p).size(), 2u);
  // 15 and not 20: undo gives back only the sessions the project had when it was deleted.
  EXPECT_EQ(board->projectToday(p), seconds(15));
  EXPECT_EQ(board->taskToday(*chapter.id), seconds(15));
  stored = await(sessions->sessionsBetween(time.now().startOfDay(), time.now()));
  EXPECT_EQ(stored[1].projectId, std::nullopt) << "a session it never had stays unattributed";
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// Another device's projects and tasks are written into the database by sync,
// which then announces them as a hand edit is announced: the board lists
// them at once, as it lists its own.
TEST_F(ProjectBoardControllerTest, ProjectsWrittenElsewhereAreListedOnceAnnounced) {
  StoredSessionsFeed feed;
  // Following has to come before announce(), which is what makes the board read the new rows.
  board->follow(feed);
  raw()->exec("INSERT INTO projects (name, created_at) VALUES ('From the laptop', 1000)");
  // Project id 1 relies on the insert above being the first row in an empty table.
  raw()->exec("INSERT INTO tasks (project_id, name, created_at) VALUES (1, 'Notes', 1000)");
  EXPECT_TRUE(board->projects().get().empty()) << "not told yet";
  feed.announce();
  // The reload finishes on the main loop after announce() returns, so the loop is pumped until the
  // task shows. The limit of 500 turns lets a missing reload fail the checks below instead of
  // hanging.
  for (int i = 0; i < 500 && board->tasksOf(1).empty(); ++i) async::pumpMainLoop(1);
  ASSERT_EQ(board->projects().get().size(), 1u);
  EXPECT_EQ(board->projects().get()[0].name, "From the laptop");
  ASSERT_EQ(board->tasksOf(1).size(), 1u);
  EXPECT_EQ(board->tasksOf(1)[0].name, "Notes");
}

}  // namespace
}  // namespace vimo
