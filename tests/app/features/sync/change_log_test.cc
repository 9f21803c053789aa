/*
 * Runs real sync rounds between devices that share nothing but a folder, to see which edits
 * survive and in what order the hybrid clock puts them. Tests change rows with plain SQL, and the
 * database's triggers log each change with a stamp taken from that device's wall clock. One
 * device's edit reaches another through the folder alone, so the writer has to sync before the
 * reader, and has to sync once more to see what the reader wrote. The wall clock must be set
 * before an edit or a sync, because it is read while they run.
 */
#include "app/database/change_log.h"

#include <gtest/gtest.h>

#include "app/features/sync/data/sync_round.h"
#include "tests/support/database_fixture.h"
#include "tests/support/marked_folder.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kStart = 1'796'115'600'000;  // 2026-12-01 09:00 UTC

// Devices with real database files, each on a wall clock of its own that the
// database's triggers read too, and one plain shared folder.
class ChangeLogTest : public testing::DatabaseFixture {
 protected:
  struct Device {
    std::string id;
    // Shared with the clock callback given to the database, so `at` changes the time the triggers
    // read, even after the Device has been returned by value.
    std::shared_ptr<std::int64_t> wallMs;
    std::shared_ptr<db::AppDatabase> database;
    HybridClock clock;

    void at(std::int64_t ms) { *wallMs = ms; }
    // Waits until the statement is done, so the change is stamped with the time set by the last
    // `at` before it.
    void exec(const std::string& sql, db::SqlParams params = {}) {
      async::runUntilComplete(database->customStatement(sql, std::move(params)));
    }
    // Prints one line per row with a space after each value, which is why expected strings end in
    // a space and a newline. A null prints as just its space. Queries of several columns call them
    // a, b, c, so the order of selection and the order by name agree.
    std::string text(const std::string& sql) {
      std::string out;
      for (const auto& row : async::runUntilComplete(database->customSelect(sql))) {
        for (const auto& [column, value] : row) {
          if (const auto* number = std::get_if<std::int64_t>(&value))
            out += std::to_string(*number);
          if (const auto* words = std::get_if<std::string>(&value)) out += *words;
          out += " ";
        }
        out += "\n";
      }
      return out;
    }
  };

  std::filesystem::path root() const { return home.root() / "Sync"; }
  std::filesystem::path fileOf(const std::string& id) const {
    return home.root() / id / db::AppDatabase::kFileName;
  }

  void SetUp() override { testing::emptyMarkedFolder(root()); }

  // Opens the file that belongs to this id, so a file put there beforehand is the one used; the
  // backup test relies on that. Each call starts a new wall clock at kStart and a new hybrid
  // clock.
  Device device(const std::string& id) {
    const auto path = fileOf(id);
    std::filesystem::create_directories(path.parent_path());
    auto wall = std::make_shared<std::int64_t>(kStart);
    // Both callbacks hold copies, of the path and of the shared pointer, because the database goes
    // on calling them after this function's locals are gone.
    return {id, wall,
            std::make_shared<db::AppDatabase>([path] { return path; }, [wall] { return *wall; }),
            HybridClock(id)};
  }

  SyncRoundResult sync(Device& device) {
    // The lambda captures by reference, which holds because `await` does not return before the
    // round is done.
    return await(device.database->run([&](db::SqlSession& session) {
      SyncFolder folder(root(), device.id);
      return runSyncRound(session.connection(), folder, device.clock, *device.wallMs, device.id);
    }));
  }

  // The laptop's history reaches the desktop; then each edits it, the
  // laptop an hour before the desktop, neither seeing the other's edit
  // before making its own; then they meet.
  void editApart(Device& laptop, Device& desktop, const std::string& laptopEdit,
                 const std::string& desktopEdit) {
    // The first two rounds give both devices the same history, so that the edits below are made to
    // rows each of them already has.
    laptop.at(kStart + 2 * kHour);
    sync(laptop);
    sync(desktop);
    laptop.at(kStart + 3 * kHour);
    laptop.exec(laptopEdit);
    desktop.at(kStart + 4 * kHour);
    desktop.exec(desktopEdit);
    // The laptop sends its edit, the desktop reads it and sends its own, and the laptop reads
    // that. Each clock moves on an hour first: the laptop syncs at 4 and 5 hours after kStart, the
    // desktop at 5. Without the third round the laptop would not know the desktop's edit.
    for (auto* each : {&laptop, &desktop, &laptop}) {
      each->at(*each->wallMs + kHour);
      sync(*each);
    }
  }

  // What History and the board show, by name.
  static std::string shown(Device& device) {
    // Projects are shown by name and not by row id, since two devices may number the same project
    // differently. The left join keeps sessions that have no project.
    return device.text("SELECT name AS a, archived AS b FROM projects ORDER BY name") +
           device.text(
               "SELECT s.started_at AS a, s.ended_at AS b, s.active_ms AS c, p.name AS d FROM "
               "work_sessions s LEFT JOIN projects p ON p.id = s.project_id ORDER BY a, c");
  }
};

TEST_F(ChangeLogTest, AnEditMadeWhileTheFolderWasAwayKeepsTheTimeItWasMade) {
  struct Case {
    const char* name;
    std::int64_t laptopEditsAt;
    std::int64_t desktopEditsAt;
    std::int64_t kept;
  };
  // The laptop edits with no folder and syncs last of all; the desktop
  // edits and syncs at once.
  for (const auto& c :
       {Case{"the laptop's edit is the earlier", kStart + kHour, kStart + 2 * kHour, 20 * 60'000},
        Case{"the laptop's edit is the later", kStart + 2 * kHour, kStart + kHour, 10 * 60'000}}) {
    SCOPED_TRACE(c.name);
    testing::emptyMarkedFolder(root());
    // Each case gets device names of its own, because the databases of the case before are still
    // in the home folder; only the shared folder was emptied. The value kept tells the cases
    // apart: 20 minutes is `a`, 10 minutes is `b`.
    auto laptop = device(std::string("laptop-") + (c.kept == 20 * 60'000 ? "a" : "b"));
    auto desktop = device(std::string("desktop-") + (c.kept == 20 * 60'000 ? "a" : "b"));
    laptop.exec(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
        "(?, ?, ?, 0, ?)",
        {kStart - kHour, kStart, kHour, kStart});
    sync(laptop);
    sync(desktop);

    // The laptop writes 10 minutes and the desktop 20. Only the times of these two edits differ
    // between the cases.
    laptop.at(c.laptopEditsAt);
    laptop.exec("UPDATE work_sessions SET active_ms = 600000");
    desktop.at(c.desktopEditsAt);
    desktop.exec("UPDATE work_sessions SET active_ms = 1200000");
    // The desktop syncs at 3 hours and the laptop at 4, so the laptop's edit arrives last in both
    // cases. If arrival decided, 10 minutes would win each time; the stamp of the edit makes it 20
    // in the first case. The desktop's round at 5 hours fetches the outcome.
    desktop.at(kStart + 3 * kHour);
    sync(desktop);
    laptop.at(kStart + 4 * kHour);
    sync(laptop);
    desktop.at(kStart + 5 * kHour);
    sync(desktop);

    const std::string kept = std::to_string(c.kept);
    EXPECT_EQ(laptop.text("SELECT active_ms FROM work_sessions"), kept + " \n");
    EXPECT_EQ(desktop.text("SELECT active_ms FROM work_sessions"), kept + " \n");
  }
}

TEST_F(ChangeLogTest, AChangeMadeAfterReadingAnotherDevicesIsOrderedAfterItWhateverTheClocks) {
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  laptop.exec("INSERT INTO projects (name, archived, created_at) VALUES ('Admin', 0, ?)", {kStart});
  sync(laptop);
  // The desktop's clock runs three hours ahead.
  desktop.at(kStart + 3 * kHour);
  sync(desktop);
  // Stamped by a clock three hours past kStart, so by wall time alone this rename would beat any
  // the laptop makes in its next three hours.
  desktop.exec("UPDATE projects SET name = 'Office'");
  sync(desktop);
  // Ten minutes later by the laptop's clock, after it saw the rename.
  laptop.at(kStart + 10 * 60'000);
  // This round has to come before the laptop's rename. Reading the desktop's stamp moves the
  // laptop's hybrid clock past it, so the next edit is ordered later although its wall clock says
  // 10 minutes and the other said 3 hours.
  sync(laptop);
  laptop.exec("UPDATE projects SET name = 'Back office'");
  laptop.at(kStart + 11 * 60'000);
  sync(laptop);
  desktop.at(kStart + 3 * kHour + 12 * 60'000);
  sync(desktop);
  EXPECT_EQ(desktop.text("SELECT name FROM projects"), "Back office \n");
  EXPECT_EQ(laptop.text("SELECT name FROM projects"), "Back office \n");
}

TEST_F(ChangeLogTest, EditsOfDifferentFieldsOnTwoDevicesBothStandAndOfOneFieldTheLaterWins) {
  struct Case {
    const char* name;
    const char* laptopEdit;
    const char* desktopEdit;
    const char* shown;
  };
  // `shown` is the project's name and archived flag after both edits. In the last case the project
  // itself is untouched, so it still reads Admin and 0, and the session is checked separately
  // below.
  for (const auto& c : {
           Case{"a rename here, an archive there", "UPDATE projects SET name = 'Office'",
                "UPDATE projects SET archived = 1", "Office 1 \n"},
           Case{"two renames: the later", "UPDATE projects SET name = 'Office'",
                "UPDATE projects SET name = 'Back office'", "Back office 0 \n"},
           Case{"a session's times here, its project there",
                "UPDATE work_sessions SET active_ms = 60000",
                "UPDATE work_sessions SET project_id = NULL", "Admin 0 \n"},
       }) {
    SCOPED_TRACE(c.name);
    // Removes the databases of the case before along with the shared folder, so the same device
    // names start from nothing. The folder is inside the home, so it has to be made again
    // afterwards.
    std::filesystem::remove_all(home.root());
    testing::emptyMarkedFolder(root());
    auto laptop = device("laptop-1");
    auto desktop = device("desktop-2");
    laptop.exec("INSERT INTO projects (name, archived, created_at) VALUES ('Admin', 0, ?)",
                {kStart});
    // The project id of 1 is the one the insert above gets, as the first row of a new table.
    laptop.exec(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
        "created_at) VALUES (?, ?, ?, 0, 1, ?)",
        {kStart, kStart + kHour, kHour, kStart + kHour});
    editApart(laptop, desktop, c.laptopEdit, c.desktopEdit);
    EXPECT_EQ(laptop.text("SELECT name AS a, archived AS b FROM projects"), c.shown);
    EXPECT_EQ(shown(laptop), shown(desktop));
    // Chosen by the word "session" in the case's name, so a new name for that case has to keep the
    // word or this check is skipped.
    if (std::string(c.name).find("session") != std::string::npos) {
      EXPECT_EQ(laptop.text("SELECT active_ms AS a, project_id IS NULL AS b FROM work_sessions"),
                "60000 1 \n")
          << "the new times and the project taken off, both";
    }
  }
}

// A session's note and its tags are two fields of their own: the later edit
// of each wins (by the hybrid clock), and the tags as a whole set, as
// typed in one line: a tag added on one device loses to a later edit of the
// set on the other.
TEST_F(ChangeLogTest, OfTwoDevicesEditsOfASessionsNoteOrTagsTheLaterWins) {
  struct Case {
    const char* name;
    const char* laptopEdit;   // made first
    const char* desktopEdit;  // made an hour later, before either synced
    const char* shown;        // active, note, tags
  };
  // The first and last cases change different fields, so both edits stand. In the third, the
  // desktop's set is the later one and replaces the laptop's whole, so the added `design` is lost
  // and `call` goes too. Its expected text has two spaces in a row because the note prints as
  // nothing.
  for (const auto& c : {
           Case{"a note here, tags there", "UPDATE work_sessions SET note = 'Call'",
                "UPDATE work_sessions SET tags = '[\"client\"]'", "3600000 Call [\"client\"] \n"},
           Case{"two notes: the later", "UPDATE work_sessions SET note = 'Call'",
                "UPDATE work_sessions SET note = 'Design review'",
                "3600000 Design review [\"call\",\"Client\"] \n"},
           Case{"a tag added here, one removed there: the later set",
                "UPDATE work_sessions SET tags = '[\"call\",\"Client\",\"design\"]'",
                "UPDATE work_sessions SET tags = '[\"Client\"]'", "3600000  [\"Client\"] \n"},
           Case{"a note here, new times there", "UPDATE work_sessions SET note = 'Call'",
                "UPDATE work_sessions SET active_ms = 60000",
                "60000 Call [\"call\",\"Client\"] \n"},
       }) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home.root());
    testing::emptyMarkedFolder(root());
    auto laptop = device("laptop-1");
    auto desktop = device("desktop-2");
    laptop.exec(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, tags, created_at) "
        "VALUES (?, ?, ?, 0, '[\"call\",\"Client\"]', ?)",
        {kStart, kStart + kHour, kHour, kStart + kHour});
    editApart(laptop, desktop, c.laptopEdit, c.desktopEdit);
    const char* words = "SELECT active_ms AS a, note AS b, tags AS c FROM work_sessions";
    EXPECT_EQ(laptop.text(words), c.shown);
    EXPECT_EQ(desktop.text(words), c.shown);
  }
}

// One backup restored on two machines, which then go their own ways for a
// while before sync is turned on: renames, an archive and deletions made on
// one travel, edits are not doubled, nothing deleted comes back.
TEST_F(ChangeLogTest, HistoriesKeptApartFromOneBackupMeetAsOneHistory) {
  for (const bool backupHasTheLog : {true, false}) {
    SCOPED_TRACE(backupHasTheLog ? "a backup with the log" : "a backup from before the log");
    std::filesystem::remove_all(home.root());
    testing::emptyMarkedFolder(root());
    {
      // The braces end this device, and with it its hold on the database file, before the file is
      // altered and copied below.
      auto original = device("original");
      original.exec("INSERT INTO projects (name, archived, created_at) VALUES ('Admin', 0, ?)",
                    {kStart - 30 * 24 * kHour});
      // One session a day, the first ten days before kStart and the last one day before. In a new
      // table they get the ids 1 to 10 in that order, which the laptop's edits below count on.
      for (int i = 0; i < 10; ++i) {
        const std::int64_t began = kStart - (10 - i) * 24 * kHour;
        original.exec(
            "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
            "created_at) VALUES (?, ?, ?, 0, 1, ?)",
            {began, began + kHour, kHour, began + kHour});
      }
    }
    if (!backupHasTheLog) {
      // As an older program left it: no log, no tables of sync's.
      SQLite::Database file(fileOf("original").string(), SQLite::OPEN_READWRITE);
      // Nine triggers, three events on each of three tables, go before the tables they are named
      // for. SQLite lets a trigger outlive a table it writes to, and then fails the statement that
      // fires it.
      for (const char* table : {"projects", "tasks", "work_sessions"}) {
        for (const char* event : {"insert", "update", "delete"})
          file.exec(std::string("DROP TRIGGER \"sync_log_") + table + "_" + event + "\";");
      }
      for (const char* table : {"sync_dirty", "sync_quiet", "sync_log", "sync_clock"})
        file.exec(std::string("DROP TABLE \"") + table + "\";");
    }
    // The copies have to be in place before `device` opens these paths, or it would start with new
    // files. The home was cleared above, as copy_file refuses to overwrite.
    for (const char* machine : {"laptop-1", "desktop-2"}) {
      std::filesystem::create_directories(fileOf(machine).parent_path());
      std::filesystem::copy_file(fileOf("original"), fileOf(machine));
    }
    auto laptop = device("laptop-1");
    auto desktop = device("desktop-2");
    laptop.at(kStart + kHour);
    laptop.exec("UPDATE projects SET name = 'Office'");
    laptop.exec("UPDATE projects SET archived = 1");
    // Sessions 1 to 3 go, and 4 to 10 each lose a minute.
    laptop.exec("DELETE FROM work_sessions WHERE id IN (1, 2, 3)");
    laptop.exec("UPDATE work_sessions SET active_ms = active_ms - 60000 WHERE id >= 4");
    desktop.at(kStart + 2 * kHour);
    // A new half-hour session, from 60 to 90 minutes after kStart, which the laptop has no copy
    // of.
    desktop.exec(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) "
        "VALUES (?, ?, 1800000, 0, ?)",
        {kStart + kHour, kStart + 90 * 60'000, kStart + 2 * kHour});

    laptop.at(kStart + 3 * kHour);
    sync(laptop);
    desktop.at(kStart + 3 * kHour);
    sync(desktop);
    laptop.at(kStart + 4 * kHour);
    // The laptop's second round brings it the desktop's new session.
    sync(laptop);

    for (auto* each : {&laptop, &desktop}) {
      EXPECT_EQ(each->text("SELECT name AS a, archived AS b FROM projects"), "Office 1 \n")
          << each->id;
      // Ten sessions less three plus one is 8. The time is seven of 59 minutes and one of 30, 443
      // minutes in all. Were the copied rows taken for different sessions on each machine, the
      // count would be higher.
      EXPECT_EQ(each->text("SELECT COUNT(*) AS a, SUM(active_ms) AS b FROM work_sessions"),
                "8 " + std::to_string(7 * (kHour - 60'000) + 1'800'000) + " \n")
          << each->id << ": seven edited once, three gone, the desktop's new one";
    }
    EXPECT_EQ(shown(laptop), shown(desktop));
  }
}

TEST_F(ChangeLogTest, TheLogIsWrittenWithTheRowAndHoldsWhenEachFieldChanged) {
  auto laptop = device("laptop-1");
  // The 5 in `created_at` comes back at the end of the test as the `made_ms` of the deletion.
  laptop.exec("INSERT INTO projects (name, archived, created_at) VALUES ('Admin', 0, 5)");
  laptop.at(kStart + 1000);
  laptop.exec("UPDATE projects SET archived = 1");
  laptop.at(kStart + 500);  // the clock went back
  // The wall clock now reads 500 ms, behind the last stamp of 1000. The log keeps 1000 and raises
  // the counter from 0 to 1, so the rename still sorts after the archiving.
  laptop.exec("UPDATE projects SET name = 'Office'");
  laptop.exec("DELETE FROM tasks");  // nothing there: nothing logged
  EXPECT_EQ(
      laptop.text("SELECT field AS a, wall_ms AS b, counter AS c FROM sync_log ORDER BY b, c"),
      "* " + std::to_string(kStart) + " 0 \narchived " + std::to_string(kStart + 1000) +
          " 0 \nname " + std::to_string(kStart + 1000) + " 1 \n")
      << "each stamp after the one before, whatever the wall clock did";
  // A write that fails takes its log entry with it.
  EXPECT_ANY_THROW(
      laptop.exec("INSERT INTO work_sessions (started_at, active_ms, created_at) VALUES (NULL, 0, "
                  "0)"));
  // The insert is refused for its null start, and no entry for the session is left behind.
  EXPECT_EQ(laptop.text("SELECT COUNT(*) FROM sync_log WHERE kind = 'session'"), "0 \n");
  laptop.exec("DELETE FROM projects");
  // One entry remains for the project: the deletion, marked `-`, has taken the place of its `*`,
  // `archived` and `name` entries.
  EXPECT_EQ(laptop.text("SELECT field AS a, made_ms AS b FROM sync_log"), "- 5 \n")
      << "a deletion names when the row was made";
}

}  // namespace
}  // namespace vimo
