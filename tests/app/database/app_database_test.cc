/*
 * Checks what opening, upgrading and failing do to a database file, and what statements see
 * afterwards. The database object touches no file until its first statement runs, so a test can
 * put a file at dbPath() through raw(), a direct connection, and then see how the object takes it.
 * Such a connection is closed by its own scope before the object opens the file. Statements return
 * tasks, and await() runs them to their result or throws their error. tables(), columnsOf() and
 * userVersion() then read back what is on disk.
 */
#include "app/database/app_database.h"

#include <gtest/gtest.h>

#include "tests/support/database_fixture.h"

namespace vimo::db {
namespace {

using Tables = std::vector<std::string>;

class AppDatabaseTest : public testing::DatabaseFixture {
 protected:
  // Opens the database by running one statement through it.
  std::shared_ptr<AppDatabase> openAndTouch() {
    // Getting the object alone opens nothing; the awaited SELECT makes the creation or upgrade
    // happen, so migrationLog() is filled by the time this returns.
    auto database = openDatabase();
    await(database->customSelect("SELECT 1"));
    return database;
  }
};

TEST_F(AppDatabaseTest, NothingOpensBeforeTheFirstStatement) {
  auto database = openDatabase();
  EXPECT_FALSE(std::filesystem::exists(dbPath()));
  await(database->customSelect("SELECT 1"));
  EXPECT_TRUE(std::filesystem::exists(dbPath()));
  // The names are compared as a vector, so their order counts as well.
  EXPECT_EQ(tables(), (Tables{"work_sessions", "projects", "tasks", "sync_dirty", "sync_quiet",
                              "sync_log", "sync_clock"}))
      << "the change log is there from the first start, sync on or off";
  EXPECT_EQ(userVersion(), 4);
  EXPECT_EQ(columnsOf("work_sessions"),
            (Tables{"id", "started_at", "ended_at", "active_ms", "idle_ms", "project_id", "task_id",
                    "created_at", "note", "tags"}));
}

// Each case writes a file of an older version with one session in it, opens it, and compares the
// logged statements one by one with the steps that version still needs. The row must come through
// the upgrade with its values.
TEST_F(AppDatabaseTest, MigratesOlderFilesStepByStep) {
  struct Case {
    int version;
    bool hasProjects;
    bool hasTaskId;
    std::vector<std::string> expectedLog;
  };
  const std::string createProjects = "CREATE TABLE IF NOT EXISTS \"projects\"";
  const std::string createTasks = "CREATE TABLE IF NOT EXISTS \"tasks\"";
  const std::string addTaskId =
      "ALTER TABLE \"work_sessions\" ADD COLUMN \"task_id\" INTEGER NULL;";
  const std::string addNote = "ALTER TABLE \"work_sessions\" ADD COLUMN \"note\" TEXT";
  const std::string addTags = "ALTER TABLE \"work_sessions\" ADD COLUMN \"tags\" TEXT";
  const std::string setVersion = "PRAGMA user_version = 4;";
  // The index on start times comes to every file once, whatever its version.
  const std::string index = "CREATE INDEX IF NOT EXISTS \"work_sessions_started_at\"";
  // Version 1 goes through all seven statements; version 2 has projects already and starts at
  // tasks. The third case is a version 2 file that already has task_id: its ALTER must be left
  // out, because SQLite refuses to add a column that exists. Version 3 needs note, tags, the index
  // and the new version number.
  const Case cases[] = {
      {1,
       false,
       false,
       {createProjects, createTasks, addTaskId, addNote, addTags, index, setVersion}},
      {2, true, false, {createTasks, addTaskId, addNote, addTags, index, setVersion}},
      {2, true, true, {createTasks, addNote, addTags, index, setVersion}},
      {3, true, true, {addNote, addTags, index, setVersion}},
  };
  for (const auto& c : cases) {
    // The cases share one path; with the previous file still there, CREATE TABLE would fail on the
    // existing table.
    std::filesystem::remove(dbPath());
    {
      auto connection = raw();
      connection->exec(std::string("CREATE TABLE work_sessions (id INTEGER PRIMARY KEY "
                                   "AUTOINCREMENT, started_at INTEGER NOT NULL, ended_at INTEGER, "
                                   "active_ms INTEGER NOT NULL DEFAULT 0, idle_ms INTEGER NOT NULL "
                                   "DEFAULT 0, project_id INTEGER, ") +
                       (c.hasTaskId ? "task_id INTEGER, " : "") + "created_at INTEGER NOT NULL)");
      if (c.hasProjects) {
        connection->exec(
            "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
            "color TEXT, archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)");
      }
      connection->exec(
          "INSERT INTO work_sessions (started_at, active_ms, created_at) VALUES "
          "(1000, 500, 1000)");
      connection->exec("PRAGMA user_version = " + std::to_string(c.version));
    }
    auto database = openAndTouch();
    const auto& log = database->migrationLog();
    // A hard stop on a different length, since the loop below uses the log's index on expectedLog.
    ASSERT_EQ(log.size(), c.expectedLog.size()) << "version " << c.version;
    for (std::size_t i = 0; i < log.size(); ++i) {
      // rfind(text, 0) == 0 means "starts with": the expected texts give just the beginning of the
      // longer CREATE statements.
      EXPECT_EQ(log[i].rfind(c.expectedLog[i], 0), 0u) << log[i];
    }
    EXPECT_EQ(userVersion(), 4);
    EXPECT_TRUE(openAndTouch()->migrationLog().empty()) << "the next start runs nothing";
    // Added by the upgrade, the columns come last; reads go by name anyway,
    // and a session from before has no note and no tags.
    const auto columns = columnsOf("work_sessions");
    EXPECT_EQ((Tables{columns.end() - 2, columns.end()}), (Tables{"note", "tags"}));
    const auto stored = await(database->select<WorkSessionRow>("", {}, ""));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].note, "");
    EXPECT_EQ(stored[0].tags, "");
    // The planted table has seven columns; task_id, note and tags make the ten expected below. The
    // version 3 file was planted without a tasks table and must stay without one, which shows that
    // the steps of earlier versions are passed over. The sync_ tables are there in both branches
    // although the log names no statement for them.
    if (c.version < 3) {
      EXPECT_EQ(tables(), (Tables{"work_sessions", "projects", "tasks", "sync_dirty", "sync_quiet",
                                  "sync_log", "sync_clock"}));
      EXPECT_EQ(columnsOf("work_sessions").size(), 10u);
      const auto rows = await(database->select<WorkSessionRow>("", {}, ""));
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].taskId, std::nullopt);
      EXPECT_EQ(rows[0].activeMs, 500);
    } else {
      EXPECT_EQ(tables(), (Tables{"work_sessions", "projects", "sync_dirty", "sync_quiet",
                                  "sync_log", "sync_clock"}))
          << "no table statement runs";
    }
  }
}

// A newer program may have added tables, columns or indexes that this one
// does not know; stamping its file down to our version would make the newer
// one run its migrations again over them.
TEST_F(AppDatabaseTest, AFileFromANewerVersionIsRefusedAndLeftAsItIs) {
  {
    auto connection = raw();
    connection->exec(
        "CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER NOT "
        "NULL, ended_at INTEGER, active_ms INTEGER NOT NULL DEFAULT 0, idle_ms INTEGER NOT NULL "
        "DEFAULT 0, project_id INTEGER, task_id INTEGER, created_at INTEGER NOT NULL)");
    connection->exec("CREATE TABLE labels (name TEXT)");
    connection->exec("PRAGMA user_version = 9");
  }
  // Taken once the planting connection is closed, so that the comparison at the end sees just what
  // the refused opening did.
  const auto before = testing::readFile(dbPath());
  auto database = openDatabase();
  EXPECT_THROW(await(database->customSelect("SELECT 1")), NewerDatabaseError);
  EXPECT_THROW(await(database->insert(WorkSessionsCompanion{.startedAt = 1, .createdAt = 1})),
               NewerDatabaseError)
      << "and it stays refused";
  EXPECT_TRUE(database->migrationLog().empty());
  EXPECT_EQ(userVersion(), 9);
  EXPECT_EQ(testing::readFile(dbPath()), before) << "not a byte changed";
}

TEST_F(AppDatabaseTest, AFileThatIsNotADatabaseFailsEveryStatementWithoutCrashing) {
  // A full page of text without SQLite's header, so the file exists and can be read but is no
  // database.
  testing::writeFile(dbPath(), std::string(4096, 'x'));
  auto database = openDatabase();
  std::string first;
  try {
    await(database->customSelect("SELECT 1"));
  } catch (const DatabaseError& e) {
    first = e.what();
  }
  // If nothing was thrown, first is still empty and this check fails too.
  EXPECT_NE(first.find("not a database"), std::string::npos) << first;
  try {
    await(database->insert(WorkSessionsCompanion{.startedAt = 1, .createdAt = 1}));
    FAIL() << "a failed database must stay failed";
  } catch (const DatabaseError& e) {
    // The same text for another kind of statement: the error of the opening is what later
    // statements report.
    EXPECT_EQ(first, e.what());
  }
}

TEST_F(AppDatabaseTest, NoFolderMeansEveryStatementFails) {
  // The path comes from a callback that throws. The construction stands outside EXPECT_THROW, so
  // it must succeed, and the error has to come out of the statements.
  auto database = std::make_shared<AppDatabase>(
      []() -> std::filesystem::path { throw DatabaseError("no folder for the database"); });
  EXPECT_THROW(await(database->customSelect("SELECT 1")), DatabaseError);
  EXPECT_THROW(await(database->customSelect("SELECT 1")), DatabaseError);
}

TEST_F(AppDatabaseTest, IdsAreNeverReused) {
  auto database = openDatabase();
  for (int i = 0; i < 3; ++i)
    await(database->insert(WorkSessionsCompanion{.startedAt = i, .createdAt = i}));
  // Deletes the highest id, the one case where it matters: a plain INTEGER PRIMARY KEY would give
  // 3 to the next row again, while AUTOINCREMENT goes on to 4.
  await(database->customStatement("DELETE FROM work_sessions WHERE id = ?", {std::int64_t{3}}));
  EXPECT_EQ(await(database->insert(WorkSessionsCompanion{.startedAt = 9, .createdAt = 9})), 4);
}

TEST_F(AppDatabaseTest, ConstraintsAndRequiredColumnsAreEnforced) {
  auto database = openDatabase();
  // Rejected before the file is even opened.
  EXPECT_THROW(await(database->insert(WorkSessionsCompanion{.startedAt = 1})), DatabaseError);
  EXPECT_THROW(await(database->insert(TasksCompanion{.name = "t", .createdAt = 1})), DatabaseError);
  EXPECT_FALSE(std::filesystem::exists(dbPath()));

  // Raw SQL goes around the companion's check for required columns, so here the table itself has
  // to refuse 2 as a value of archived.
  EXPECT_THROW(await(database->customStatement(
                   "INSERT INTO projects (name, archived, created_at) VALUES (?, ?, ?)",
                   {std::string("p"), std::int64_t{2}, std::int64_t{1}})),
               std::exception);
  // Defaults fill what is absent.
  const auto id = await(database->insert(ProjectsCompanion{.name = "p", .createdAt = 5}));
  const auto rows = await(database->select<ProjectRow>("\"id\" = ?", {id}, ""));
  EXPECT_EQ(rows, (std::vector<ProjectRow>{{id, "p", std::nullopt, false, 5}}));
}

TEST_F(AppDatabaseTest, ANullInARequiredColumnIsAnError) {
  {
    auto connection = raw();
    // The columns carry no NOT NULL, so the row below can leave created_at null. The upgrade from
    // version 3 adds columns without rebuilding the table, and the null is still there when the
    // select turns the row into a WorkSessionRow.
    connection->exec(
        "CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, started_at INTEGER, "
        "ended_at INTEGER, active_ms INTEGER, idle_ms INTEGER, project_id INTEGER, "
        "task_id INTEGER, created_at INTEGER)");
    connection->exec("INSERT INTO work_sessions (started_at, active_ms, idle_ms) VALUES (1, 2, 3)");
    connection->exec("PRAGMA user_version = 3");
  }
  auto database = openDatabase();
  EXPECT_THROW(await(database->select<WorkSessionRow>("", {}, "")), DatabaseError);
}

TEST_F(AppDatabaseTest, AFailingStepRollsTheTransactionBack) {
  auto database = openDatabase();
  await(database->insert(ProjectsCompanion{.name = "p", .createdAt = 1}));
  // The first insert succeeds and the second breaks NOT NULL on name. A count of 1 afterwards
  // means that 'q' was undone along with the failing step.
  EXPECT_THROW(await(database->transaction([](SqlSession& session) {
                 session.execute("INSERT INTO projects (name, created_at) VALUES ('q', 2)");
                 session.execute("INSERT INTO projects (name, created_at) VALUES (NULL, 3)");
               })),
               std::exception);
  EXPECT_EQ(await(database->scalarInt64("SELECT COUNT(*) FROM projects")), 1);
  // The connection is usable again afterwards.
  await(database->transaction([](SqlSession& session) {
    session.execute("INSERT INTO projects (name, created_at) VALUES ('q', 2)");
  }));
  EXPECT_EQ(await(database->scalarInt64("SELECT COUNT(*) FROM projects")), 2);
}

}  // namespace
}  // namespace vimo::db

namespace vimo::db {
namespace {

// Another reader of the file (a report from the command line, a backup
// tool) holds its lock for a moment: a write waits for it and lands, where
// it used to fail at once and lose a sync or a stop.
TEST_F(AppDatabaseTest, AWriteWaitsForAnotherReaderInsteadOfFailing) {
  auto database = openDatabase();
  // Awaited before the reader starts, since creating the schema is a write and would itself have
  // to wait for the lock.
  await(database->customSelect("SELECT 1"));  // the file and its schema
  auto reader = raw();
  // A plain BEGIN takes no lock yet; the SELECT does, and the open transaction keeps it until
  // COMMIT.
  reader->exec("BEGIN; SELECT COUNT(*) FROM work_sessions;");  // holds a shared lock
  // Kept as a task and not awaited here: the COMMIT that lets it through comes later in this same
  // test, so waiting now could not succeed.
  auto write = database->customStatement(
      "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
      "(1000, 2000, 1000, 0, 2000)");
  // Gives the write its chance to finish or fail early; without it, isDone() could be false just
  // because nothing had run yet.
  async::pumpMainLoop(50);
  EXPECT_FALSE(write.isDone()) << "the write waits while the reader reads";
  reader->exec("COMMIT;");
  await(write);
  EXPECT_EQ(raw()->execAndGet("SELECT COUNT(*) FROM work_sessions").getInt(), 1);
}

}  // namespace
}  // namespace vimo::db
