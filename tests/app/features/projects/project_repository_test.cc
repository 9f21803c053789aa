/*
 * Checks what the project and task repositories list, store and delete, and what a deletion leaves
 * of the recorded sessions. Small helpers add rows through the repositories, and the checks often
 * read the raw rows back, so that a stored value is seen as it is and not as a repository presents
 * it. States that are awkward to reach otherwise, such as invalid bytes or a failing delete, are
 * set up with direct SQL. Each call is awaited, so steps take effect in the order written.
 */
#include <gtest/gtest.h>

#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

// Three repositories over one database: what one deletes or detaches is at once visible through
// the others and in the raw rows.
class ProjectRepositoryTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    database = openDatabase();
    projects = std::make_shared<ProjectRepositoryImpl>(
        std::make_shared<ProjectLocalDataSource>(database), time);
    tasks =
        std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time);
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
  }

  // Passes no id, so the database picks one, and returns it for later calls.
  std::int64_t project(const std::string& name) {
    return await(projects->create({std::nullopt, name, std::nullopt, false}));
  }
  std::int64_t task(std::int64_t projectId, const std::string& name) {
    return await(tasks->create({std::nullopt, projectId, name, false}));
  }
  // Stores a one-minute session starting at 9:`minute`, its 60 seconds split into 50 and 10.
  // Consecutive minutes give sessions that touch but do not overlap: 0 is 9:00 to 9:01, 1 is 9:01
  // to 9:02.
  void session(int minute, std::optional<std::int64_t> projectId,
               std::optional<std::int64_t> taskId) {
    const auto start = LocalDateTime::local(2026, 12, 15, 9, minute);
    await(sessions->saveSession(
        {std::nullopt, start, start + minutes(1), seconds(50), seconds(10), projectId, taskId}));
  }
  // Ordered by id, that is by insertion, so a row has the same index before and after a change.
  std::vector<db::WorkSessionRow> sessionRows() {
    return await(database->select<db::WorkSessionRow>("", {}, "\"id\""));
  }

  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 8, 0)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<ProjectRepositoryImpl> projects;
  std::shared_ptr<TaskRepositoryImpl> tasks;
  std::shared_ptr<SessionRepositoryImpl> sessions;
};

TEST_F(ProjectRepositoryTest, ListsActiveRowsInByteOrderOfName) {
  // In byte order capitals precede small letters, so "Zeta" comes before "alpha". Sorting names as
  // people do is left to the board.
  for (const char* name : {"beta", "Alpha", "alpha", "Zeta"}) project(name);
  const auto archived = project("Old");
  await(database->customStatement("UPDATE projects SET archived = 1 WHERE id = ?", {archived}));
  task(archived, "kept");

  std::vector<std::string> names;
  for (const auto& p : await(projects->activeProjects())) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Zeta", "alpha", "beta"}));
  const auto activeTasks = await(tasks->activeTasks());
  ASSERT_EQ(activeTasks.size(), 1u) << "tasks of an archived project are still listed";
  EXPECT_EQ(activeTasks[0].projectId, archived);
}

// GTK, D-Bus (a screen reader reading the board) and JSON abort or throw on
// text that is not UTF-8; a restored backup or a hand-edited file can hold it.
TEST_F(ProjectRepositoryTest, NamesThatAreNotUtf8ComeBackAsValidText) {
  const auto id = project("x");
  task(id, "y");
  // 0x80 can only continue a UTF-8 sequence, never begin one. Three strays in a row become three
  // replacement characters, one for each byte, and the valid "é" after them is kept.
  const std::string stray(3, '\x80');
  await(database->customStatement("UPDATE projects SET name = ?", {"A" + stray + "é"}));
  await(database->customStatement("UPDATE tasks SET name = ?", {stray}));
  const auto listed = await(projects->activeProjects());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "A\uFFFD\uFFFD\uFFFDé");
  EXPECT_EQ(await(tasks->activeTasks()).at(0).name, "\uFFFD\uFFFD\uFFFD");
}

TEST_F(ProjectRepositoryTest, CreationStoresNullColourAndTheCreationTime) {
  const auto id = project("Writing");
  // Compares whole rows. The fake clock has not moved since the creation, so its present time is
  // the stored one.
  const auto rows = await(database->select<db::ProjectRow>("", {}, ""));
  EXPECT_EQ(rows, (std::vector<db::ProjectRow>{
                      {id, "Writing", std::nullopt, false, time.now().millisecondsSinceEpoch()}}));
}

TEST_F(ProjectRepositoryTest, DeletingAProjectDetachesEverySessionAndKeepsItsTime) {
  const auto doomed = project("Doomed");
  const auto other = project("Other");
  const auto t1 = task(doomed, "t1");
  task(doomed, "t2");
  task(doomed, "t3");
  // The other project with its task and session shows that the deletion stays within the project
  // it was given.
  const auto otherTask = task(other, "keep");
  session(0, doomed, t1);
  session(1, doomed, t1);
  session(2, doomed, std::nullopt);
  session(3, doomed, std::nullopt);
  session(4, doomed, std::nullopt);
  session(5, other, otherTask);
  const auto before = sessionRows();

  await(projects->delete_(doomed));

  const auto after = sessionRows();
  ASSERT_EQ(after.size(), 6u);
  // Rows 0 to 4 belonged to the deleted project, two through a task and three directly. Each must
  // equal its earlier self with both references cleared; row 5 must not change at all.
  for (std::size_t i = 0; i < 5; ++i) {
    auto expected = before[i];
    expected.projectId.reset();
    expected.taskId.reset();
    EXPECT_EQ(after[i], expected) << "only the references change";
  }
  EXPECT_EQ(after[5], before[5]);
  const auto remainingTasks = await(tasks->activeTasks());
  ASSERT_EQ(remainingTasks.size(), 1u);
  EXPECT_EQ(remainingTasks[0].id, otherTask);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u);
}

TEST_F(ProjectRepositoryTest, DeletingATaskKeepsItsSessionsOnTheProject) {
  const auto p = project("P");
  const auto t = task(p, "T");
  session(0, p, t);
  await(tasks->delete_(t));
  const auto rows = sessionRows();
  // Just the task reference is cleared, so the time still counts for the project.
  EXPECT_EQ(rows.at(0).projectId, p);
  EXPECT_EQ(rows.at(0).taskId, std::nullopt);
  EXPECT_TRUE(await(tasks->activeTasks()).empty());
}

TEST_F(ProjectRepositoryTest, UnknownIdsChangeNothing) {
  const auto p = project("P");
  session(0, p, std::nullopt);
  // No row has this id. Deleting it must neither throw nor touch what is there.
  await(projects->delete_(999));
  await(tasks->delete_(999));
  EXPECT_EQ(sessionRows().at(0).projectId, p);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u);
}

TEST_F(ProjectRepositoryTest, AFailingStepRollsTheWholeDeletionBack) {
  const auto p = project("P");
  const auto t = task(p, "T");
  session(0, p, t);
  const auto before = sessionRows();
  // The last step fails: the detaching and the task deletion must not survive it.
  await(database->customStatement(
      "CREATE TRIGGER refuse BEFORE DELETE ON projects BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  // In SQLite, ABORT undoes the failing statement but not the ones before it in a transaction. The
  // earlier steps are undone only if the whole deletion runs in one transaction that is rolled
  // back.
  EXPECT_THROW(await(projects->delete_(p)), std::exception);
  EXPECT_EQ(sessionRows(), before);
  EXPECT_EQ(await(tasks->activeTasks()).size(), 1u);
}

}  // namespace
}  // namespace vimo
