/*
 * Exercises exports, backups and restores from the controller down to real files, with scripted
 * file dialogs and a fixed clock and time zone. A test stores projects and sessions, sets the path
 * the dialog will answer with, runs an operation, then checks its result and what is on disk.
 * Restores get the closest look: the replaced data is kept first, writes stop afterwards, and
 * reopening the database plays the part of the next start. The last tests click the buttons of
 * DataActions and turn the GTK main loop until a message arrives.
 */
#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtkmm/dialog.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app//features/data_management/presentation/data_management_controller.h"
#include "app/features/data_management/presentation/tracking_restore_hooks.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/fault_injecting_file_system.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_controller_factory.h"

namespace vimo {
namespace {

using L = LocalDateTime;

// Runs the real hook, then counts what reached the database before the file goes.
async::Task<void> stopThenCount(std::function<async::Task<void>()> stop,
                                std::shared_ptr<db::AppDatabase> database, std::int64_t* stored) {
  // The hook and the database are taken by value, so the coroutine holds them across both awaits.
  // The counter remains the caller's and must outlive the task. Since the count starts after the
  // hook has finished, it includes whatever the hook stored.
  co_await stop();
  *stored = co_await database->scalarInt64("SELECT COUNT(*) FROM work_sessions");
}

// Builds one database and everything on top of it afresh for each test. The repositories, the
// export service and the backup service share that database, so what a restore does to it is felt
// through projects and sessions too. Tests that need a failing disk, a clock or hooks put their
// own controller in place of this one.
class DataManagementTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    database = openDatabase();
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    projects = std::make_shared<ProjectRepositoryImpl>(
        std::make_shared<ProjectLocalDataSource>(database), time);
    tasks =
        std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time);
    exports = std::make_shared<DataExportService>(sessions, projects, tasks, time);
    // No restore question is set here, and a restore through this controller goes ahead unasked.
    controller = std::make_shared<DataManagementController>(
        exports, std::make_shared<BackupService>(database), dialogs);
  }
  std::int64_t project(const std::string& name) {
    return await(projects->create({std::nullopt, name, std::nullopt, false}));
  }
  // Each session gets 5 idle seconds and the task id 9, which shows up in the exports: 5 / 3600
  // rounds to 0.0014 idle hours, and 9 stays as taskId even where no task bears that id. An empty
  // end leaves the session open.
  void save(L start, Duration active, std::optional<std::int64_t> projectId, std::optional<L> end) {
    await(sessions->saveSession(
        {std::nullopt, start, end, active, seconds(5), projectId, std::int64_t{9}}));
  }

  // Must stay ahead of the clock: members are initialized in order, and the clock's start is a
  // local time.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 18)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<ProjectRepositoryImpl> projects;
  std::shared_ptr<TaskRepositoryImpl> tasks;
  std::shared_ptr<DataExportService> exports;
  // Answers in place of the file choosers. A path is the person's choice and an empty one is a
  // cancel; the suggested names, filters and titles are recorded for the tests to read.
  std::shared_ptr<testing::ScriptedDialogs> dialogs = std::make_shared<testing::ScriptedDialogs>();
  std::shared_ptr<DataManagementController> controller;
};

TEST_F(DataManagementTest, ExportsEverySessionInBothFormats) {
  // With no sessions the CSV is still its header line, ended by a line feed, while the JSON is an
  // empty array.
  EXPECT_EQ(await(exports->exportCsv()),
            "id,project,task,started_at,ended_at,active_seconds,idle_seconds,active_hours,idle_"
            "hours,note,tags\n");
  EXPECT_EQ(await(exports->exportJson()), "[]");

  const auto client = project("Client, \"Inc\"");
  const auto archived = project("Old");
  await(database->customStatement("UPDATE projects SET archived = 1 WHERE id = ?", {archived}));
  // The 250'000 microseconds come out as .250. The 1999 ms show that seconds are cut and hours are
  // not taken from the cut value: 1 active second, but 1.999 / 3600 = 0.00056, written 0.0006,
  // where a whole second would give 0.0003.
  save(L::local(2026, 12, 15, 9, 0, 0, 250'000), milliseconds(1999), client,
       L::local(2026, 12, 15, 10));
  // Saved in the reverse order of their start, so that the exports can show which order they
  // follow.
  save(L::local(2026, 12, 14, 9), minutes(2), archived, std::nullopt);
  save(L::local(2026, 12, 13, 9), seconds(3), std::nullopt, L::local(2026, 12, 13, 9, 1));
  // Its task archived: its name stays in the files.
  const auto design = await(tasks->create({std::nullopt, client, "Design", false}));
  await(tasks->setArchived(design, true));
  // Row 1 is the first session saved above, the client's; this replaces the task id 9 that save
  // gave it.
  await(database->customStatement("UPDATE work_sessions SET task_id = ? WHERE id = 1", {design}));
  // What it was for, hostile as a name may be: a formula, a quote, a list.
  await(database->customStatement(
      "UPDATE work_sessions SET note = ?, tags = ? WHERE id = 1",
      {std::string("=HYPERLINK(\"x\") call"), std::string(R"(["client","a; b"])")}));

  // Rows run from the earliest start to the latest, hence ids 3, 2, 1. The note gets an apostrophe
  // in front so that it is no formula, then quoting with its inner quotes doubled. Tags are joined
  // with "; ", so in this format the tag "a; b" can't be told from two tags.
  EXPECT_EQ(await(exports->exportCsv()),
            "id,project,task,started_at,ended_at,active_seconds,idle_seconds,active_hours,idle_"
            "hours,note,tags\n"
            "3,,,2026-12-13T09:00:00.000+01:00,2026-12-13T09:01:00.000+01:00,3,5,0.0008,0.0014,,\n"
            "2,Old,,2026-12-14T09:00:00.000+01:00,,120,5,0.0333,0.0014,,\n"
            "1,\"Client, \"\"Inc\"\"\",Design,2026-12-15T09:00:00.250+01:00,2026-12-15T10:00:00."
            "000+01:00,1,5,0.0006,0.0014,\"'=HYPERLINK(\"\"x\"\") call\",client; a; b\n");
  // ordered_json keeps the keys as they were written, so the dump below checks their order as well
  // as their values.
  const auto json = nlohmann::ordered_json::parse(await(exports->exportJson()));
  ASSERT_EQ(json.size(), 3u);
  EXPECT_EQ(
      json[0].dump(),
      R"({"id":3,"projectId":null,"project":null,"taskId":9,"task":null,"startedAt":"2026-12-13T09:00:00.000+01:00","endedAt":"2026-12-13T09:01:00.000+01:00","activeSeconds":3,"idleSeconds":5,"activeHours":0.0008,"idleHours":0.0014,"note":"","tags":[]})");
  EXPECT_EQ(json[1]["projectId"], archived);
  EXPECT_EQ(json[1]["project"], "Old") << "an archived project keeps its name";
  EXPECT_TRUE(json[1]["endedAt"].is_null());
  EXPECT_EQ(json[2]["project"], "Client, \"Inc\"");
  EXPECT_EQ(json[2]["task"], "Design");
  EXPECT_EQ(json[2]["note"], "=HYPERLINK(\"x\") call") << "JSON keeps it as typed";
  EXPECT_EQ(json[2]["tags"], (nlohmann::ordered_json{"client", "a; b"}));
  // The twelve characters reach just into the first key, enough to pin an indent of two spaces per
  // level.
  EXPECT_EQ(await(exports->exportJson()).substr(0, 12), "[\n  {\n    \"i");
}

TEST_F(DataManagementTest, BackupWritesAFreshCompleteCopyAndCancelTouchesNothing) {
  const auto p = project("Thesis");
  save(L::local(2026, 12, 15, 9), minutes(30), p, L::local(2026, 12, 15, 10));
  const auto target = home.root() / "new" / "folder" / "backup.sqlite";
  // The target exists already and is no database, so the backup has to replace it and can't add to
  // it.
  testing::writeFile(target, "stale");
  dialogs->path = target.string();
  EXPECT_EQ(await(controller->backup()), DataOpResult::success);
  EXPECT_EQ(dialogs->suggestions.back(), "vimo-vimo-backup.sqlite");
  SQLite::Database copy(target.string());
  EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM work_sessions").getInt(), 1);
  EXPECT_EQ(copy.execAndGet("SELECT name FROM projects").getString(), "Thesis");
  // Masked to the permission bits, the mode must be exactly 0600.
  EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "the whole history, readable by the person alone";
  EXPECT_EQ(controller->lastWritten(), target.string());
  EXPECT_EQ(
      copy.execAndGet("SELECT COUNT(*) FROM sqlite_master WHERE name = 'work_sessions_started_at'")
          .getInt(),
      1)
      << "the index travels with the backup";

  // An empty path means the person closed the dialog, and each of the four operations must report
  // that as cancelled, not as an error.
  dialogs->path.reset();
  EXPECT_EQ(await(controller->backup()), DataOpResult::cancelled);
  EXPECT_EQ(await(controller->exportCsv()), DataOpResult::cancelled);
  EXPECT_EQ(await(controller->exportJson()), DataOpResult::cancelled);
  EXPECT_EQ(await(controller->restore()), DataOpResult::cancelled);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u) << "a cancelled restore changes nothing";
  dialogs->path = (home.root() / "export.csv").string();
  EXPECT_EQ(await(controller->exportCsv()), DataOpResult::success);
  EXPECT_EQ(testing::readFile(home.root() / "export.csv").substr(0, 3), "id,");
  // Nobody can create a folder under /proc, not even root, so this fails whoever runs the tests.
  dialogs->path = "/proc/cannot/write/here.json";
  EXPECT_EQ(await(controller->exportJson()), DataOpResult::error);
}

// Exports and restores write and sync on the worker; a step that fails leaves
// the file that was there, whole.
TEST_F(DataManagementTest, FileWorkRunsOffTheUiThreadAndAFailedStepLeavesTheOldFile) {
  using Step = testing::FaultInjectingFileSystem::Step;
  // Only the backup service is given this disk, yet the CSV exports below fail with it too: the
  // controller writes exports by way of that service's file system.
  auto disk = std::make_shared<testing::FaultInjectingFileSystem>();
  controller = std::make_shared<DataManagementController>(
      exports, std::make_shared<BackupService>(database, disk), dialogs);
  project("Thesis");
  const auto exported = home.root() / "export.csv";
  testing::writeFile(exported, "the previous export");
  dialogs->path = exported.string();
  // These are the steps of one write in their order: fill a temporary file, sync it, rename it
  // over the target. The target changes only with the rename, so a failure at any of the three
  // leaves the old text, and the temporary file must be gone as well.
  for (const Step step : {Step::writeAll, Step::sync, Step::rename}) {
    disk->failAt = step;
    EXPECT_EQ(await(controller->exportCsv()), DataOpResult::error);
    EXPECT_EQ(testing::readFile(exported), "the previous export");
    EXPECT_FALSE(std::filesystem::exists(exported.string() + ".tmp"));
  }
  // The same disk works once the fault is lifted, which ties the errors above to the injected
  // step.
  disk->failAt = Step::none;
  EXPECT_EQ(await(controller->exportCsv()), DataOpResult::success);
  EXPECT_EQ(testing::readFile(exported).substr(0, 3), "id,");

  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);
  // The backup was made while the disk worked, so what fails here is the syncing of the restore
  // itself.
  disk->failAt = Step::sync;
  EXPECT_EQ(await(controller->restore()), DataOpResult::error) << "not on disk: not used";
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u) << "the database is untouched";

  // An empty list would let the loop below pass without checking anything. The test's own thread
  // is the one that must not appear.
  ASSERT_FALSE(disk->threads.empty());
  for (const auto thread : disk->threads) EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(DataManagementTest, RestoreReplacesTheFileAndStopsWritesUntilTheRestart) {
  project("Before");
  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);
  // Added after the backup, so that the two states can be told apart: once restored, this project
  // must be gone.
  project("After the backup");

  ASSERT_EQ(await(controller->restore()), DataOpResult::restartNeeded);
  // The repository still holds the database object from before the restore, and that object must
  // refuse the write. Were it accepted, the row would vanish or end up in the restored file.
  EXPECT_THROW(await(projects->create({std::nullopt, "lost", std::nullopt, false})), std::exception)
      << "nothing reaches the restored file before the restart";
  // Opens the fixture's database file anew, as a fresh process would, and so reads what the
  // restore put there.
  auto restarted = openDatabase();  // the next start
  const auto names = await(restarted->customSelect("SELECT name FROM projects"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(std::get<std::string>(names[0].at("name")), "Before");
}

// A restore says what it replaces and keeps it: choosing an old backup by
// mistake must not be the end of the history it replaced.
TEST_F(DataManagementTest, ARestoreAsksWhatItReplacesAndKeepsACopyFirst) {
  const auto before = project("Before");
  save(L::local(2026, 12, 15, 9), seconds(60), before, L::local(2026, 12, 15, 9, 1));
  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);
  // The backup's age is read from the file's modification time, in whole seconds. January 2027
  // lies after the fixture's clock, so a value taken from the clock couldn't pass for it.
  const std::int64_t madeAt = L::local(2027, 1, 3, 12).millisecondsSinceEpoch() / 1000;
  const struct timespec times[2] = {{madeAt, 0}, {madeAt, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, backup.c_str(), times, 0), 0);
  // Now there are two projects and two sessions, against one of each in the backup, so the counts
  // in the question can only be those of the live data.
  project("After the backup");
  save(L::local(2026, 12, 15, 10), seconds(60), before, L::local(2026, 12, 15, 10, 1));

  // This controller is also given the clock, which dates the copy it keeps. It holds only a
  // pointer to it; the fixture declares the clock before the controller, so the clock is destroyed
  // later.
  controller = std::make_shared<DataManagementController>(
      exports, std::make_shared<BackupService>(database), dialogs,
      DataManagementController::RestoreHooks{}, &time);
  std::vector<DataManagementController::RestoreQuestion> asked;
  bool replace = false;
  // The answer is read from replace at each call, so flipping the flag later turns the refusal
  // into consent without a new controller.
  controller->setRestoreQuestion([&](DataManagementController::RestoreQuestion question) {
    asked.push_back(question);
    return async::completedTask(replace);
  });
  // Declining the question gives the same result as closing the file dialog.
  EXPECT_EQ(await(controller->restore()), DataOpResult::cancelled);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].replaced, (DataCounts{2, 2})) << "what is there now";
  EXPECT_EQ(asked[0].backupMadeAt, madeAt);
  EXPECT_EQ(await(projects->activeProjects()).size(), 2u) << "declined: nothing replaced";
  ASSERT_FALSE(dialogs->filters.empty());
  EXPECT_EQ(dialogs->filters[0].patterns.front(), "*.sqlite") << "backups offered first";
  // The last filter lets any file be chosen, so a backup that was renamed can still be found.
  EXPECT_EQ(dialogs->filters.back().patterns, (std::vector<std::string>{"*"}));

  replace = true;
  ASSERT_EQ(await(controller->restore()), DataOpResult::restartNeeded);
  ASSERT_TRUE(controller->keptBeforeRestore());
  const std::filesystem::path kept = *controller->keptBeforeRestore();
  // The name is the clock's local time at the restore, 18:00:00 on 15 December 2026, written
  // without colons.
  EXPECT_EQ(kept.filename(), "before-restore-2026-12-15-180000.sqlite");
  EXPECT_EQ(std::filesystem::status(kept).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Two of each are the live data just before the restore; a copy of the chosen backup would hold
  // one of each.
  SQLite::Database copy(kept.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM projects").getInt(), 2) << "the data it replaced";
  EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM work_sessions").getInt(), 2);
}

// One fact in two places: the copy is written first, and when it cannot be
// (a full disk, a folder that is a file), the data stays as it was.
TEST_F(DataManagementTest, ARestoreWhoseCopyCannotBeKeptReplacesNothing) {
  project("Before");
  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);
  project("After the backup");
  // Where the copy would go is taken by a file: the copy fails.
  const auto copies = database->filePath().parent_path() / "copies";
  { std::ofstream(copies) << "in the way"; }
  // The folder for the copies would sit beside the database, under the name the plain file now
  // has.
  EXPECT_EQ(await(controller->restore()), DataOpResult::error);
  // No path may be reported for a copy that was never made, or the person would be sent to a
  // missing file.
  EXPECT_FALSE(controller->keptBeforeRestore());
  EXPECT_EQ(await(projects->activeProjects()).size(), 2u) << "nothing replaced, still writable";
  // The same controller is tried again with the obstacle gone, so the failed attempt must have
  // left it and the database in working order.
  std::filesystem::remove(copies);
  EXPECT_EQ(await(controller->restore()), DataOpResult::restartNeeded) << "once it can, it does";
  EXPECT_TRUE(std::filesystem::exists(*controller->keptBeforeRestore()));
}

TEST_F(DataManagementTest, NamesWithLineFeedsAndAccentsExportVerbatim) {
  const auto p = project("Café\nnoir");
  save(L::local(2026, 12, 15, 9), seconds(1), p, L::local(2026, 12, 15, 9, 1));
  const auto csv = await(exports->exportCsv());
  // In the CSV the line feed stays as it is, inside the quotes, so one record spans two lines.
  // JSON has to escape it as a backslash and an n.
  EXPECT_NE(csv.find("1,\"Café\nnoir\",,2026-12-15T09:00:00.000+01:00"), std::string::npos);
  const auto json = await(exports->exportJson());
  EXPECT_NE(json.find("\"project\": \"Café\\nnoir\""), std::string::npos) << json;
  // Unlike the CSV, the JSON ends without a line feed.
  EXPECT_NE(json.back(), '\n');
}

// Names are data: one a spreadsheet would run as a formula is exported as
// text; JSON keeps every name exactly.
TEST_F(DataManagementTest, ANameThatLooksLikeAFormulaIsExportedAsText) {
  // Pairs a name as typed with its whole CSV cell, outer quotes included.
  struct Case {
    std::string name;
    std::string cell;
  };
  // A first character of =, +, -, @, tab or carriage return brings both an apostrophe and quotes,
  // so +1 becomes "'+1" although it holds no comma. Further inside, a carriage return only calls
  // for quotes, and an equals sign, as in a=b, changes nothing.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
      {"+1", "\"'+1\""},
      {"-2+3", "\"'-2+3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"\tTab", "\"'\tTab\""},
      {"\rReturn", "\"'\rReturn\""},
      {"Mid\rline", "\"Mid\rline\""},
      {"a=b", "a=b"},
      {"Plain", "Plain"},
  };
  // One session an hour from 8:00 on: exports are sorted by start, so entry i of the JSON belongs
  // to case i.
  int hour = 8;
  for (const auto& c : cases) {
    save(L::local(2026, 12, 15, hour), seconds(1), project(c.name),
         L::local(2026, 12, 15, hour, 1));
    ++hour;
  }
  const auto csv = await(exports->exportCsv());
  const auto json = nlohmann::json::parse(await(exports->exportJson()));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The comma before the cell and the empty task after it pin the cell at both ends, so a longer
    // or differently quoted one doesn't match.
    EXPECT_NE(csv.find("," + cases[i].cell + ",,2026-12-15T"), std::string::npos) << csv;
    EXPECT_EQ(json.at(i).at("project"), cases[i].name);
  }
}

// Each time carries the offset in force at that instant: summer time, and
// a session across the night the clocks go forward.
TEST_F(DataManagementTest, EachTimeCarriesItsOwnUtcOffset) {
  save(L::local(2026, 7, 1, 9), seconds(60), std::nullopt, L::local(2026, 7, 1, 9, 1));
  // In Paris the clocks jump from 2:00 to 3:00 that night. From 1:30 at +01:00 to 3:30 at +02:00
  // only one hour passes, and a single offset for the whole row would show two.
  save(L::local(2026, 3, 29, 1, 30), seconds(60), std::nullopt, L::local(2026, 3, 29, 3, 30));
  const auto csv = await(exports->exportCsv());
  EXPECT_NE(csv.find(",2026-07-01T09:00:00.000+02:00,2026-07-01T09:01:00.000+02:00,"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find(",2026-03-29T01:30:00.000+01:00,2026-03-29T03:30:00.000+02:00,"),
            std::string::npos)
      << csv;
}

TEST_F(DataManagementTest, TheLiveFileIsNeverTheBackupTarget) {
  project("Keep");
  // The backup would be reading the very file it replaces.
  dialogs->path = dbPath().string();
  EXPECT_EQ(await(controller->backup()), DataOpResult::error);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u);
}

// An export chosen onto the database replaced it with the CSV; a backup onto
// the settings deleted them first. Neither writes into the data folder, nor
// through a link (the rename would replace the link itself).
TEST_F(DataManagementTest, ExportsAndBackupsNeverReplaceTheProgramsOwnFiles) {
  project("Keep");
  const auto settings = dbPath().parent_path() / "settings.json";
  testing::writeFile(settings, "{}");
  const auto elsewhere = home.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // The link lies outside the data folder but leads to the database, so a check of the folder in
  // the path alone would let it through.
  std::filesystem::create_symlink(dbPath(), elsewhere / "link.csv");
  // Four ways in: the database itself, another file beside it, a link from outside, and a name in
  // the data folder that nothing uses yet. The last is refused as well, so the folder as a whole
  // is closed, not just the files in it.
  for (const auto& target :
       {dbPath(), settings, elsewhere / "link.csv", dbPath().parent_path() / "new.csv"}) {
    dialogs->path = target.string();
    EXPECT_EQ(await(controller->exportCsv()), DataOpResult::error) << target;
    EXPECT_EQ(await(controller->exportJson()), DataOpResult::error) << target;
    EXPECT_EQ(await(controller->backup()), DataOpResult::error) << target;
  }
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u);
  EXPECT_EQ(testing::readFile(settings), "{}");
  EXPECT_TRUE(std::filesystem::is_symlink(elsewhere / "link.csv"));
  EXPECT_FALSE(std::filesystem::exists(dbPath().parent_path() / "new.csv"));
  // The folder that holds the link takes an export under another name, so it was the link that was
  // refused and not its folder.
  dialogs->path = (elsewhere / "export.csv").string();
  EXPECT_EQ(await(controller->exportCsv()), DataOpResult::success);
}

TEST_F(DataManagementTest, RestoredFilesAreMigratedOrFailCleanlyAtTheNextStart) {
  // A version-2 backup, made by hand, comes back upgraded.
  const auto old = home.root() / "v2.sqlite";
  {
    // The inner scope closes this connection before the restore reads the file.
    SQLite::Database v2(old.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    v2.exec(
        "CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER NOT "
        "NULL, "
        "ended_at INTEGER, active_ms INTEGER NOT NULL DEFAULT 0, idle_ms INTEGER NOT NULL DEFAULT "
        "0, "
        "project_id INTEGER, created_at INTEGER NOT NULL)");
    v2.exec(
        "CREATE TABLE projects (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, color "
        "TEXT, "
        "archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL)");
    v2.exec("INSERT INTO projects (name, created_at) VALUES ('Old project', 0)");
    // The version number tells the program how old the schema is. The tables above match it:
    // sessions have no task, note or tags columns yet.
    v2.exec("PRAGMA user_version = 2");
  }
  dialogs->path = old.string();
  ASSERT_EQ(await(controller->restore()), DataOpResult::restartNeeded);
  auto restarted = openDatabase();
  // The schema has reached version 4 and the project put in by hand is still there.
  EXPECT_EQ(await(restarted->scalarInt64("PRAGMA user_version")), 4);
  EXPECT_EQ(await(restarted->scalarInt64("SELECT COUNT(*) FROM projects")), 1);
}

TEST_F(DataManagementTest, AFileThatIsNotOurDatabaseIsRefusedAndReplacesNothing) {
  project("Keep");
  // Three ways of not being a backup: plain text, a sound SQLite database without our tables, and
  // a file that breaks off inside the 16-byte signature every SQLite file starts with.
  const auto junk = home.root() / "notes.txt";
  testing::writeFile(junk, std::string(2048, 'x'));
  const auto foreign = home.root() / "other.sqlite";
  // The temporary connection closes at the end of the statement, so the file is complete when the
  // restore opens it.
  SQLite::Database(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
      .exec("CREATE TABLE recipes (name TEXT)");
  const auto truncated = home.root() / "short.sqlite";
  testing::writeFile(truncated, "SQLite format");
  for (const auto& file : {junk, foreign, truncated}) {
    SCOPED_TRACE(file.string());
    dialogs->path = file.string();
    EXPECT_EQ(await(controller->restore()), DataOpResult::notABackup) << "said, not an error";
    EXPECT_EQ(await(projects->activeProjects()).size(), 1u) << "the live database still works";
  }
  // Opened afresh as well, so that the file on disk is checked and not just the connection already
  // open.
  auto restarted = openDatabase();
  EXPECT_EQ(await(restarted->scalarInt64("SELECT COUNT(*) FROM projects")), 1);
}

TEST_F(DataManagementTest, ABackupFromANewerVersionIsRefusedAndReplacesNothing) {
  project("Keep");
  const auto newer = home.root() / "newer.sqlite";
  {
    // The sessions table is there, so the file counts as one of ours. Only the version 9, above
    // the 4 this program reaches, makes the result newerVersion and not notABackup.
    SQLite::Database file(newer.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    file.exec(
        "CREATE TABLE work_sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at INTEGER NOT "
        "NULL, ended_at INTEGER, active_ms INTEGER NOT NULL DEFAULT 0, idle_ms INTEGER NOT NULL "
        "DEFAULT 0, project_id INTEGER, task_id INTEGER, created_at INTEGER NOT NULL)");
    file.exec("PRAGMA user_version = 9");
  }
  // Opening a database can write to it; the bytes are compared afterwards to show that a refused
  // backup is left as it was.
  const auto before = testing::readFile(newer);
  dialogs->path = newer.string();
  EXPECT_EQ(await(controller->restore()), DataOpResult::newerVersion);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u) << "the live database still works";
  EXPECT_EQ(testing::readFile(newer), before);
}

// A restore while tracking: the open session is stored in the old database
// first, and no session starts on the replaced file until the restart.
TEST_F(DataManagementTest, RestoreStoresTheOpenSessionFirstAndRefusesStartsUntilTheRestart) {
  // Made before any tracking, so the backup holds no session: the one counted later can only come
  // from the tracker.
  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);

  auto tracking = testing::makeTrackingController(sessions, home.root(), time);
  tracking->onInit();
  // The first toggle starts a session, and the clock then moves 30 seconds so that there is time
  // to store.
  await(tracking->toggle());
  time.advance(seconds(30));
  // Minus one tells a hook that never ran from one that ran and stored nothing.
  std::int64_t storedBeforeReplace = -1;
  auto hooks = trackingRestoreHooks(tracking);
  // The captures are evaluated before the assignment, so stop holds the original hook; calling
  // hooks.beforeReplace inside would make the wrapper call itself. The lambda is no coroutine: it
  // passes copies on to stopThenCount, which keeps them for as long as it runs.
  hooks.beforeReplace = [stop = hooks.beforeReplace, db = database, out = &storedBeforeReplace] {
    return stopThenCount(stop, db, out);
  };
  auto restoring = std::make_shared<DataManagementController>(
      exports, std::make_shared<BackupService>(database), dialogs, hooks);
  ASSERT_EQ(await(restoring->restore()), DataOpResult::restartNeeded);
  EXPECT_EQ(storedBeforeReplace, 1) << "the session was stored before the file went";
  EXPECT_EQ(tracking->status().get(), TrackingStatus::stopped);

  // Without the refusal this would open a session in a database that has just been replaced. The
  // reason is published beside the unchanged status.
  await(tracking->toggle());
  EXPECT_EQ(tracking->status().get(), TrackingStatus::stopped) << "starting is refused";
  EXPECT_EQ(tracking->refusal().get(), TrackingRefusal::restartNeeded);
  tracking->close();
}

TEST_F(DataManagementTest, RestoringTheLiveFileOntoItselfLeavesItIntact) {
  project("Keep");
  dialogs->path = dbPath().string();
  // Copying a file onto itself can empty it before it is read. The result is that of any restore,
  // and the project must still be there.
  EXPECT_EQ(await(controller->restore()), DataOpResult::restartNeeded);
  EXPECT_EQ(await(projects->activeProjects()).size(), 1u);
}

}  // namespace
}  // namespace vimo

#include "app/features/data_management/presentation/data_actions.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// Runs the restore through its button twice, in English and then in French, on one controller. The
// second pass therefore starts from a database the first has already replaced, which changes the
// question it is asked.
TEST_F(DataManagementTest, AfterARestoreTheMessageOffersToRestartNow) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  const auto backup = home.root() / "backup.sqlite";
  dialogs->path = backup.string();
  ASSERT_EQ(await(controller->backup()), DataOpResult::success);
  for (const bool french : {false, true}) {
    const AppLocalizations en = englishTexts();
    const AppLocalizations fr = frenchTexts();
    const AppLocalizations& texts = french ? static_cast<const AppLocalizations&>(fr) : en;
    std::string shown;
    std::optional<MessageAction> offered;
    int restarts = 0;
    // The message callback also serves as the signal that the work is over: the loops below run
    // until shown is no longer empty.
    DataActions actions(
        controller, texts,
        [&](const std::string& message, std::optional<MessageAction> action) {
          shown = message;
          offered = std::move(action);
        },
        [&] { ++restarts; });
    auto* restore = testing::buttonLabelled(actions.widget(), texts.restoreLabel(), false);
    ASSERT_NE(restore, nullptr);
    // The click only starts the restore; the rest of it happens as the main loop is turned.
    restore->clicked();
    // Asked first, over no window here: what it replaces, then Replace.
    Gtk::Dialog* question = nullptr;
    // Ends at the dialog, or at a message if the restore fails before asking, and that message is
    // then printed by the assertion. Each iteration blocks until there is something to do, so the
    // limit counts events and not time.
    for (int i = 0; i < 1000 && question == nullptr && shown.empty(); ++i) {
      for (auto* top : Gtk::Window::list_toplevels()) {
        // Hidden dialogs are passed over, so one left from the first pass can't be taken for the
        // new question.
        if (auto* d = dynamic_cast<Gtk::Dialog*>(top); d && d->get_visible()) question = d;
      }
      if (question == nullptr) g_main_context_iteration(nullptr, TRUE);
    }
    ASSERT_NE(question, nullptr) << shown;
    EXPECT_EQ(question->get_title(),
              french ? "Restaurer cette sauvegarde\u00a0?" : "Restore this backup?");
    const auto said = testing::visibleTexts(*question);
    // The second time the data is the first restore's, closed until the
    // restart: asked without figures.
    const std::string asked = french ? "Remplacer les données actuelles par cette sauvegarde"
                                     : "Replace 0 sessions, 0 projects with this backup";
    // Only the start of the text is compared; whatever follows the counts is left open.
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& t) {
      return t.rfind(asked, 0) == 0;
    })) << ::testing::PrintToString(said);
    testing::buttonLabelled(*question, french ? "Remplacer" : "Replace")->clicked();
    for (int i = 0; i < 1000 && shown.empty(); ++i) g_main_context_iteration(nullptr, TRUE);
    // The path of the copy comes after this prefix and is not compared.
    EXPECT_EQ(shown.rfind(texts.dataRestored() + " " +
                              (french ? "Les données remplacées sont gardées dans "
                                      : "The data it replaced is kept in "),
                          0),
              0u)
        << shown;
    EXPECT_EQ(dialogs->titles.back(), french ? "Restaurer" : "Restore") << "the dialog's title";
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->label, french ? "Redémarrer maintenant" : "Restart now");
    // Running the offered action must reach the restart callback once; the counter starts at zero
    // in each pass.
    offered->run();
    EXPECT_EQ(restarts, 1);
  }
}

// A file written says where it went and offers to open its folder.
TEST_F(DataManagementTest, ABackupSaysWhereItWentAndOpensItsFolder) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  const auto backup = home.root() / "Documents" / "backup.sqlite";
  dialogs->path = backup.string();
  const AppLocalizations fr = frenchTexts();
  std::string shown;
  std::optional<MessageAction> offered;
  std::vector<std::string> opened;
  // The last callback records the folder it is asked to open, so no file manager is started;
  // restarting has no part here.
  DataActions actions(
      controller, fr,
      [&](const std::string& message, std::optional<MessageAction> action) {
        shown = message;
        offered = std::move(action);
      },
      [] {}, [&](const std::string& folder) { opened.push_back(folder); });
  auto* save = testing::buttonLabelled(actions.widget(), fr.backupLabel(), false);
  ASSERT_NE(save, nullptr);
  save->clicked();
  for (int i = 0; i < 1000 && shown.empty(); ++i) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(shown, "Enregistré dans " + backup.string());
  EXPECT_EQ(dialogs->suggestions.back(), "vimo-vimo-sauvegarde.sqlite") << "named in French";
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->label, "Ouvrir le dossier");
  offered->run();
  // The folder is the parent of the backup, not the path of the file itself.
  EXPECT_EQ(opened, (std::vector<std::string>{(home.root() / "Documents").string()}));
}

// messageOf needs no instance, so this test does without the fixture, a database or a display. The
// texts are compared byte for byte: a curly apostrophe in place of a straight one, or a changed
// space, fails it.
TEST(DataActionsTest, EachOutcomeHasItsMessageInBothLanguages) {
  const AppLocalizations en = englishTexts();
  const AppLocalizations fr = frenchTexts();
  EXPECT_EQ(DataActions::messageOf(DataOpResult::success, en), "Done");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::restartNeeded, en),
            "Restored — restart the app to load it");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::error, fr), "Une erreur est survenue");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::restartNeeded, fr),
            "Restauré — redémarrez l'application pour le charger");
  // Cancelling gives an empty text: the person knows what they did, and nothing has changed.
  EXPECT_EQ(DataActions::messageOf(DataOpResult::cancelled, fr), "");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::notABackup, en),
            "This file is not a Vimo-vimo backup. Nothing was changed.");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::notABackup, fr),
            "Ce fichier n’est pas une sauvegarde de Vimo-vimo. Rien n’a été modifié.");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::newerVersion, en),
            "This data was saved by a newer version of Vimo-vimo. Nothing was changed; use that "
            "version to open it.");
  EXPECT_EQ(DataActions::messageOf(DataOpResult::newerVersion, fr),
            "Ces données ont été enregistrées par une version plus récente de Vimo-vimo. Rien n'a "
            "été modifié ; ouvrez-les avec cette version.");
}

}  // namespace
}  // namespace vimo
