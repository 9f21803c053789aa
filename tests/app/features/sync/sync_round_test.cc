#include "app/features/sync/data/sync_round.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "app/features/sync/data/own_files.h"
#include "app/features/sync/data/sync_ledger.h"
#include "app/features/sync/domain/snapshot.h"
#include "app/features/sync/domain/sync_file.h"
#include "app/features/time_tracking/data/session_local_data_source.h"
#include "tests/support/database_fixture.h"
#include "tests/support/marked_folder.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// Two devices' real databases and one plain shared folder, as a
// synchronisation tool keeps it on both machines.
class SyncRoundTest : public testing::DatabaseFixture {
 protected:
  struct Device {
    std::string id;
    std::shared_ptr<db::AppDatabase> database;
    HybridClock clock;
  };

  std::filesystem::path root() const { return home.root() / "Sync"; }

  Device device(const std::string& id) {
    const auto path = home.root() / id / db::AppDatabase::kFileName;
    std::filesystem::create_directories(path.parent_path());
    return {id, std::make_shared<db::AppDatabase>([path] { return path; }), HybridClock(id)};
  }

  SyncRoundResult sync(Device& device, std::int64_t nowMs) {
    return await(device.database->run([&](db::SqlSession& session) {
      // The folder object is new in each round, so only the database, the device's clock and the
      // files carry anything over to the next.
      SyncFolder folder(root(), device.id);
      return runSyncRound(session.connection(), folder, device.clock, nowMs, device.id);
    }));
  }

  // The row goes in by plain SQL, past the repository, so the sync has to find it from the
  // database alone. A start of 1000 with 60000 active ends, and is created, at 61000, with no idle
  // time.
  void stoppedSession(Device& device, std::int64_t startMs, std::int64_t activeMs) {
    await(device.database->customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
        "(?, ?, ?, 0, ?)",
        {startMs, startMs + activeMs, activeMs, startMs + activeMs}));
  }

  std::int64_t total(Device& device) {
    // SUM over no rows is NULL; COALESCE makes it 0, so std::get finds an integer for an empty
    // table too.
    const auto rows = await(device.database->customSelect(
        "SELECT COALESCE(SUM(active_ms), 0) AS total FROM work_sessions"));
    return std::get<std::int64_t>(rows.at(0).at("total"));
  }
};

TEST_F(SyncRoundTest, StoppedSessionsMeetThroughTheFolderAndEachDeviceWritesOnlyItsOwn) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  stoppedSession(laptop, 1000, 60000);
  stoppedSession(desktop, 500000, 30000);

  EXPECT_EQ(sync(laptop, 1000000).changesWritten, 1u);
  const auto desktopSync = sync(desktop, 1000000);
  EXPECT_EQ(desktopSync.changesWritten, 1u);
  EXPECT_EQ(desktopSync.rowsChanged, 1) << "the laptop's session arrived";
  ASSERT_EQ(desktopSync.others.size(), 1u);
  EXPECT_EQ(desktopSync.others[0].device, "laptop-1");
  sync(laptop, 1000001);
  EXPECT_EQ(total(laptop), 90000);
  EXPECT_EQ(total(desktop), 90000);

  // Nothing new: nothing written, nothing changed.
  const auto quiet = sync(desktop, 1000002);
  EXPECT_EQ(quiet.changesWritten, 0u);
  EXPECT_EQ(quiet.rowsChanged, 0);
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(root()))
    folders.push_back(entry.path().filename().string());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{".vimo-vimo-folder", "desktop-2", "laptop-1"}));
}

TEST_F(SyncRoundTest, AFolderThatIsGoneOrReadOnlyLosesNothingAndIsCaughtUpWithLater) {
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  stoppedSession(laptop, 1000, 60000);
  const auto unmounted = sync(laptop, 1000000);
  EXPECT_FALSE(unmounted.folderAvailable);
  EXPECT_FALSE(std::filesystem::exists(root())) << "a missing folder is never made in its place";

  // Its own folder cannot be written (a plain file stands in its place, as
  // a full disk or a read-only mount would refuse it, even to root).
  testing::emptyMarkedFolder(root());
  testing::writeFile(root() / "laptop-1", "in the way");
  const auto refused = sync(laptop, 1000001);
  EXPECT_TRUE(refused.folderAvailable);
  EXPECT_TRUE(refused.writeError.has_value());
  EXPECT_EQ(refused.changesWritten, 0u);
  EXPECT_EQ(total(laptop), 60000) << "the local session is untouched";

  std::filesystem::remove(root() / "laptop-1");
  EXPECT_EQ(sync(laptop, 1000002).changesWritten, 1u)
      << "what could not be written is written at the next sync";
  sync(desktop, 1000003);
  EXPECT_EQ(total(desktop), 60000);
}

TEST_F(SyncRoundTest, ACrashBetweenWritingTheFileAndMarkingItWrittenCountsNothingTwice) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  stoppedSession(laptop, 1000, 60000);
  // The file lands, then the program dies before the database says so.
  await(laptop.database->run([&](db::SqlSession& session) {
    SyncLedger ledger(session.connection());
    SyncFolder folder(root(), laptop.id);
    const auto changes = ledger.exportChanges(laptop.clock, 1000000, laptop.id);
    folder.write(SyncFolder::fileNameFor(laptop.clock.stamp(1000000)), changes);
  }));
  EXPECT_EQ(sync(laptop, 1000001).changesWritten, 0u)
      << "the folder holds it already: nothing is written again after the restart";
  sync(desktop, 1000002);
  sync(laptop, 1000003);
  EXPECT_EQ(total(desktop), 60000) << "the session once";
  EXPECT_EQ(total(laptop), 60000);

  // Still this device's to change: an edit after the restart travels.
  await(laptop.database->customStatement(
      "UPDATE work_sessions SET active_ms = 75000, ended_at = started_at + 75000"));
  EXPECT_EQ(sync(laptop, 1000004).changesWritten, 1u);
  sync(desktop, 1000005);
  EXPECT_EQ(total(desktop), 75000);
}

TEST_F(SyncRoundTest, ACraftedFolderNeitherAddsImpossibleTimeNorStopsTheOthersSync) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  constexpr std::int64_t now = 1'796'115'600'000;
  constexpr std::int64_t hour = 3'600'000;
  const auto session = [](std::int64_t start, std::int64_t span, std::int64_t active) {
    return nlohmann::json{
        {"started_ms", start}, {"ended_ms", start + span}, {"active_ms", active}, {"idle_ms", 0}};
  };
  // One file with a true session, two impossible ones, and a stamp at the
  // very end of what a stamp can hold.
  const std::vector<SyncChange> crafted{
      {SyncChange::Kind::session,
       "true-1",
       SyncChange::Op::put,
       {now - hour, 0, "crafted-9"},
       session(now - 2 * hour, hour, hour)},
      {SyncChange::Kind::session,
       "ten-hours",
       SyncChange::Op::put,
       {now - hour, 1, "crafted-9"},
       session(now - 2 * hour, 60'000, 10 * hour)},
      {SyncChange::Kind::session,
       "negative",
       SyncChange::Op::put,
       {now - hour, 2, "crafted-9"},
       session(now - 2 * hour, hour, -5 * hour)},
      {SyncChange::Kind::project,
       "far-ahead",
       SyncChange::Op::put,
       {999'999'999'999'999, HlcStamp::kLargestCounter, "crafted-9"},
       {{"name", "Far ahead"}}},
  };
  std::filesystem::create_directories(root() / "crafted-9");
  testing::writeFile(root() / "crafted-9" / "changes-1-0.vvsync",
                     encodeSyncFile("crafted-9", crafted));

  stoppedSession(laptop, now - 3 * hour, 600'000);
  const auto read = sync(laptop, now);
  EXPECT_EQ(total(laptop), hour + 600'000) << "the true session, not 15 h more or 5 h less";
  EXPECT_EQ(read.impossibleSessions, (std::map<std::string, std::size_t>{{"crafted-9", 2}}));
  EXPECT_LT(laptop.clock.last().wallMs, now + 24 * hour) << "the clock did not follow it";

  // The laptop's own stamps stay readable: the desktop takes its session.
  sync(desktop, now + 1);
  EXPECT_EQ(total(desktop), hour + 600'000);
  stoppedSession(laptop, now - 4 * hour, 60'000);
  EXPECT_EQ(sync(laptop, now + 2).changesWritten, 1u);
  sync(desktop, now + 3);
  EXPECT_EQ(total(desktop), hour + 660'000) << "the laptop's next change still travels";
}

// Two histories kept apart, each with "Writing / Ch1": one project and one
// task of each name afterwards, every session under it.
TEST_F(SyncRoundTest, SameNamedTasksOfSameNamedProjectsBecomeOne) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  // Made at different times on each: rows that are not the same row.
  auto history = [&](Device& d, int sessionsOfCh1, bool withCh2) {
    const std::int64_t made = d.id == "laptop-1" ? 1 : 2;
    await(d.database->customStatement(
        "INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, ?)", {made}));
    await(d.database->customStatement(
        "INSERT INTO tasks (project_id, name, archived, created_at) SELECT id, 'Ch1', 0, ? FROM "
        "projects",
        {made}));
    if (withCh2) {
      await(d.database->customStatement(
          "INSERT INTO tasks (project_id, name, archived, created_at) SELECT id, 'Ch2', 0, 1 "
          "FROM projects"));
    }
    for (int i = 0; i < sessionsOfCh1; ++i) {
      const std::int64_t start = (d.id == "laptop-1" ? 10'000 : 500'000) + i * 100'000;
      await(d.database->customStatement(
          "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
          "task_id, created_at) SELECT ?, ?, 60000, 0, project_id, id, ? FROM tasks WHERE name = "
          "'Ch1'",
          {start, start + 60'000, start + 60'000}));
    }
  };
  history(laptop, 3, true);
  history(desktop, 1, false);
  sync(laptop, 1'000'000);
  sync(desktop, 1'000'001);
  sync(laptop, 1'000'002);
  for (auto* d : {&laptop, &desktop}) {
    const auto rows = await(d->database->customSelect(
        "SELECT (SELECT COUNT(*) FROM projects) AS projects, (SELECT COUNT(*) FROM tasks) AS "
        "tasks, (SELECT COUNT(*) FROM work_sessions s JOIN tasks t ON t.id = s.task_id WHERE "
        "t.name = 'Ch1') AS ch1, (SELECT COUNT(*) FROM work_sessions) AS sessions"));
    EXPECT_EQ(std::get<std::int64_t>(rows.at(0).at("projects")), 1) << d->id;
    EXPECT_EQ(std::get<std::int64_t>(rows.at(0).at("tasks")), 2) << d->id << ": Ch1 once, Ch2";
    EXPECT_EQ(std::get<std::int64_t>(rows.at(0).at("ch1")), 4) << d->id;
    EXPECT_EQ(std::get<std::int64_t>(rows.at(0).at("sessions")), 4) << d->id;
  }
}

// Tracking on "Writing" while sync merges it into the other device's
// "Writing", or takes it away: the session is stored on the row its target
// went to, not on a row that is gone.
TEST_F(SyncRoundTest, ASessionTrackedWhileItsTargetIsMergedOrTakenAwayFollowsIt) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  for (auto* d : {&laptop, &desktop}) {
    const std::int64_t made = d == &laptop ? 1 : 2;
    await(d->database->customStatement(
        "INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, ?)", {made}));
    await(d->database->customStatement(
        "INSERT INTO tasks (project_id, name, archived, created_at) SELECT id, 'Ch1', 0, ? FROM "
        "projects",
        {made}));
  }
  auto idsOf = [&](Device& d) {
    const auto rows =
        await(d.database->customSelect("SELECT p.id AS project, t.id AS task FROM projects p JOIN "
                                       "tasks t ON t.project_id = p.id"));
    return std::pair{std::get<std::int64_t>(rows.at(0).at("project")),
                     std::get<std::int64_t>(rows.at(0).at("task"))};
  };
  // Each device starts tracking its own "Writing / Ch1", then the two meet.
  const auto onLaptop = idsOf(laptop);
  const auto onDesktop = idsOf(desktop);
  // Rows made here after the sync must not take the merged rows' ids.
  sync(laptop, 1'000'000);
  sync(desktop, 1'000'001);
  sync(laptop, 1'000'002);
  // Stops a minute of tracking that started at `startMs` on `target`, as the
  // tracking stores it; what the stored session shows as its target.
  auto stop = [&](Device& d, std::int64_t startMs, std::pair<std::int64_t, std::int64_t> target) {
    SessionLocalDataSource sessions(d.database);
    db::WorkSessionsCompanion record;
    record.startedAt = startMs;
    record.endedAt = std::optional<std::int64_t>(startMs + 60'000);
    record.activeMs = 60'000;
    record.idleMs = 0;
    record.projectId = std::optional<std::int64_t>(target.first);
    record.taskId = std::optional<std::int64_t>(target.second);
    record.createdAt = startMs + 60'000;
    await(sessions.insertSession(record));
    const auto rows = await(d.database->customSelect(
        "SELECT COALESCE(p.name, '') AS project, COALESCE(t.name, '') AS task, s.project_id IS "
        "NULL AND s.task_id IS NULL AS detached FROM work_sessions s LEFT JOIN projects p ON p.id "
        "= s.project_id LEFT JOIN tasks t ON t.id = s.task_id WHERE s.started_at = ?",
        {startMs}));
    if (std::get<std::int64_t>(rows.at(0).at("detached")) != 0) return std::string("(none)");
    return std::get<std::string>(rows.at(0).at("project")) + " / " +
           std::get<std::string>(rows.at(0).at("task"));
  };
  EXPECT_EQ(stop(laptop, 900'000, onLaptop), "Writing / Ch1");
  EXPECT_EQ(stop(desktop, 900'000, onDesktop), "Writing / Ch1");

  // Taken away on the laptop while the desktop tracks it: the desktop's
  // session keeps on without a target, as a session of a deleted project.
  const auto tracked = idsOf(desktop);
  await(laptop.database->customStatement("DELETE FROM work_sessions"));
  await(laptop.database->customStatement("DELETE FROM tasks"));
  await(laptop.database->customStatement("DELETE FROM projects"));
  sync(laptop, 2'000'000);
  sync(desktop, 2'000'001);
  EXPECT_EQ(stop(desktop, 1'900'000, tracked), "(none)");
}

// A settings file copied with the rest of the home folder: two devices go by
// one id. The one that finds a file in its folder that it never wrote says so
// and writes nothing more under that id. Files from before the names were
// kept are its own.
TEST_F(SyncRoundTest, AFileInTheOwnFolderThatThisDeviceNeverWroteIsAnotherDevicesWithItsId) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  stoppedSession(laptop, 1000, 60000);
  EXPECT_EQ(sync(laptop, 1'000'000).changesWritten, 1u);
  // As a version that kept no names: the laptop's file is adopted as its own.
  await(laptop.database->customStatement("DROP TABLE sync_own_files"));
  EXPECT_FALSE(sync(laptop, 1'000'001).idTaken);
  EXPECT_FALSE(sync(laptop, 1'000'002).idTaken);

  // The copy: another home with the same id, its own session.
  const auto path = home.root() / "copy" / db::AppDatabase::kFileName;
  std::filesystem::create_directories(path.parent_path());
  Device copy{"laptop-1", std::make_shared<db::AppDatabase>([path] { return path; }),
              HybridClock("laptop-1")};
  stoppedSession(copy, 500'000, 30'000);
  EXPECT_FALSE(sync(copy, 1'000'003).idTaken) << "the first sync adopts what is there";
  stoppedSession(copy, 600'000, 30'000);
  EXPECT_EQ(sync(copy, 1'000'004).changesWritten, 1u);

  stoppedSession(laptop, 700'000, 30'000);
  const auto found = sync(laptop, 1'000'005);
  EXPECT_TRUE(found.idTaken);
  EXPECT_EQ(found.changesWritten, 0u) << "nothing more under that id";
}

// The folder is checked, not remembered: deleted and made again, restored
// from an older copy, or left for a new folder, it holds every device's whole
// history again after the devices' next syncs, for a device that joins later.
TEST_F(SyncRoundTest, AFolderThatLostItsFilesHoldsTheWholeHistoryAgain) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  await(laptop.database->customStatement(
      "INSERT INTO projects (name, archived, created_at) VALUES ('Writing', 0, 1)"));
  stoppedSession(laptop, 1000, 60000);
  stoppedSession(desktop, 500000, 30000);
  sync(laptop, 1'000'000);
  sync(desktop, 1'000'001);
  sync(laptop, 1'000'002);
  auto joinsNow = [&](const std::string& id, const std::filesystem::path& folder,
                      std::int64_t nowMs) {
    auto late = device(id);
    await(late.database->run([&](db::SqlSession& session) {
      SyncFolder in(folder, late.id);
      return runSyncRound(session.connection(), in, late.clock, nowMs, late.id);
    }));
    const auto rows = await(late.database->customSelect(
        "SELECT (SELECT COUNT(*) FROM work_sessions) AS sessions, (SELECT COUNT(*) FROM "
        "projects) AS projects"));
    return std::pair{std::get<std::int64_t>(rows.at(0).at("sessions")),
                     std::get<std::int64_t>(rows.at(0).at("projects"))};
  };

  // rm -rf and mkdir: both devices write their history again.
  testing::emptyMarkedFolder(root());
  EXPECT_TRUE(sync(laptop, 1'000'003).healed);
  EXPECT_TRUE(sync(desktop, 1'000'004).healed);
  EXPECT_FALSE(sync(laptop, 1'000'005).healed) << "once";
  EXPECT_EQ(joinsNow("tablet-3", root(), 1'000'006), (std::pair<std::int64_t, std::int64_t>{2, 1}));

  // An older copy restored: the sessions stopped since are written again.
  const auto copy = home.root() / "copy";
  std::filesystem::copy(root(), copy, std::filesystem::copy_options::recursive);
  stoppedSession(laptop, 700'000, 10'000);
  stoppedSession(desktop, 800'000, 10'000);
  sync(laptop, 1'000'007);
  sync(desktop, 1'000'008);
  std::filesystem::remove_all(root());
  std::filesystem::copy(copy, root(), std::filesystem::copy_options::recursive);
  sync(laptop, 1'000'009);
  sync(desktop, 1'000'010);
  EXPECT_EQ(joinsNow("phone-4", root(), 1'000'011), (std::pair<std::int64_t, std::int64_t>{4, 1}));

  // Both move to a new folder.
  const auto moved = home.root() / "Moved";
  std::filesystem::create_directories(moved);
  SyncFolder::mark(moved);
  for (auto* d : {&laptop, &desktop}) {
    await(d->database->run([&](db::SqlSession& session) {
      SyncFolder in(moved, d->id);
      return runSyncRound(session.connection(), in, d->clock, 1'000'012, d->id);
    }));
  }
  EXPECT_EQ(joinsNow("watch-5", moved, 1'000'013), (std::pair<std::int64_t, std::int64_t>{4, 1}));
}

// A session deleted and brought back by Undo, the folder then emptied: the
// history written again still says it came back after its removal, which a
// device that saw only the removal sends again too.
TEST_F(SyncRoundTest, ASessionBroughtBackStaysBackWhenTheFolderIsWrittenAgain) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto tablet = device("tablet-2");
  stoppedSession(laptop, 1000, 60000);
  sync(laptop, 1'000'000);
  sync(tablet, 1'000'001);
  await(laptop.database->customStatement("DELETE FROM work_sessions"));
  sync(laptop, 1'000'002);
  sync(tablet, 1'000'003);
  ASSERT_EQ(total(tablet), 0) << "the tablet saw the removal";
  // Undo on the laptop, the tablet away meanwhile.
  await(laptop.database->customStatement(
      "INSERT INTO work_sessions (id, started_at, ended_at, active_ms, idle_ms, created_at) "
      "VALUES (1, 1000, 61000, 60000, 0, 61000)"));
  sync(laptop, 1'000'004);

  testing::emptyMarkedFolder(root());
  sync(tablet, 1'000'005);
  sync(laptop, 1'000'006);
  auto joining = device("phone-3");
  sync(joining, 1'000'007);
  EXPECT_EQ(total(joining), 60000) << "the session is back on the machine that joined";
  sync(tablet, 1'000'008);
  sync(laptop, 1'000'009);
  EXPECT_EQ(total(tablet), 60000);
  EXPECT_EQ(total(laptop), 60000) << "and stays on the laptop";
}

// The program ends after a sync found the folder emptied and took note to
// send everything again, before it wrote anything: the next sync sends it.
TEST_F(SyncRoundTest, ACrashAfterTheFolderWasFoundEmptiedStillSendsTheHistoryAgain) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  stoppedSession(laptop, 1000, 60000);
  stoppedSession(laptop, 100000, 30000);
  sync(laptop, 1'000'000);
  testing::emptyMarkedFolder(root());
  // What the sync does before its export, then nothing more.
  await(laptop.database->run([](db::SqlSession& session) {
    SyncLedger(session.connection()).resendEverything();
    OwnFiles own(session.connection());
    own.forget(own.lostFrom({}));
  }));
  EXPECT_EQ(sync(laptop, 1'000'001).changesWritten, 2u);
  auto tablet = device("tablet-3");
  sync(tablet, 1'000'002);
  EXPECT_EQ(total(tablet), 90000);
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// A session stopped while the folder refuses every write (a full disk): it
// waits, through any number of syncs and a restart, and travels once the
// folder takes it.
TEST_F(SyncRoundTest, ASessionStoppedWhileTheFolderRefusesWritesTravelsOnceItTakesThem) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  auto syncWith = [&](Device& d, SyncRoundMemory& memory, std::int64_t nowMs) {
    return await(d.database->run([&](db::SqlSession& session) {
      SyncFolder folder(root(), d.id);
      return runSyncRound(session.connection(), folder, d.clock, nowMs, d.id, &memory);
    }));
  };
  SyncRoundMemory before;
  testing::writeFile(root() / "laptop-1", "in the way");  // every write refused
  stoppedSession(laptop, 100000, 30000);
  EXPECT_TRUE(syncWith(laptop, before, 1000001).writeError.has_value());
  EXPECT_TRUE(syncWith(laptop, before, 1000002).writeError.has_value()) << "still waiting";

  // The program starts again (nothing kept in memory); the folder takes writes.
  std::filesystem::remove(root() / "laptop-1");
  SyncRoundMemory after;
  EXPECT_GE(syncWith(laptop, after, 1000003).changesWritten, 1u);
  SyncRoundMemory desktopMemory;
  syncWith(desktop, desktopMemory, 1000004);
  EXPECT_EQ(total(desktop), 30000) << "the session stopped while the disk was full";
}

// As the program syncs: each device keeps what its syncs read, and a sync
// reads only the files new to it and writes only the rows they change.
TEST_F(SyncRoundTest, WithMemoryASyncReadsOnlyNewFilesAndCatchesUpAfterARefusal) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  SyncRoundMemory laptopMemory;
  SyncRoundMemory desktopMemory;
  auto syncWith = [&](Device& d, SyncRoundMemory& memory, std::int64_t nowMs) {
    return await(d.database->run([&](db::SqlSession& session) {
      SyncFolder folder(root(), d.id);
      return runSyncRound(session.connection(), folder, d.clock, nowMs, d.id, &memory);
    }));
  };
  stoppedSession(laptop, 1000, 60000);
  stoppedSession(laptop, 100000, 30000);
  EXPECT_EQ(syncWith(laptop, laptopMemory, 1000000).changesWritten, 2u);
  EXPECT_EQ(syncWith(desktop, desktopMemory, 1000001).rowsChanged, 2);

  // A damaged file among the laptop's: counted at every sync, read at none.
  testing::writeFile(root() / "laptop-1" / "changes-1-0.vvsync", "not a change file\n");
  EXPECT_EQ(syncWith(desktop, desktopMemory, 1000002).others.at(0).unreadableFiles, 1u);
  const auto quiet = syncWith(desktop, desktopMemory, 1000003);
  EXPECT_EQ(quiet.rowsChanged, 0);
  EXPECT_EQ(quiet.others.at(0).unreadableFiles, 1u) << "still said, though not read again";

  // An edit on the desktop while its folder refuses it: kept, written once
  // the folder takes it, and the laptop shows it.
  await(
      desktop.database->customStatement("UPDATE work_sessions SET active_ms = 45000, ended_at = "
                                        "started_at + 45000 WHERE active_ms = 30000"));
  testing::writeFile(root() / "desktop-2", "in the way");
  EXPECT_TRUE(syncWith(desktop, desktopMemory, 1000004).writeError.has_value());
  std::filesystem::remove(root() / "desktop-2");
  EXPECT_EQ(syncWith(desktop, desktopMemory, 1000005).changesWritten, 1u);
  EXPECT_EQ(syncWith(laptop, laptopMemory, 1000006).rowsChanged, 1);
  EXPECT_EQ(total(laptop), 105000);
  EXPECT_EQ(syncWith(laptop, laptopMemory, 1000007).changesWritten, 0u) << "nothing sent back";
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// A device restored from a backup made before an edit elsewhere takes the
// edit from the folder: its older rows are not sent out as new changes.
TEST_F(SyncRoundTest, ABackupRestoredCatchesUpRatherThanUndoingNewerEdits) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  stoppedSession(desktop, 1000, 60000);
  const auto file = home.root() / "desktop-2" / db::AppDatabase::kFileName;
  const auto backup = home.root() / "backup.sqlite";
  await(desktop.database->customSelect("SELECT 1"));
  desktop.database.reset();  // closed, as the backup copies a file at rest
  std::filesystem::copy_file(file, backup);
  desktop.database = std::make_shared<db::AppDatabase>([file] { return file; });

  sync(desktop, 1000000);
  sync(laptop, 1000001);
  await(laptop.database->customStatement(
      "UPDATE work_sessions SET active_ms = 90000, ended_at = started_at + 90000"));
  sync(laptop, 1000002);

  // Restored, and started again (a new program: nothing kept in memory).
  desktop.database.reset();
  std::filesystem::copy_file(backup, file, std::filesystem::copy_options::overwrite_existing);
  desktop.database = std::make_shared<db::AppDatabase>([file] { return file; });
  desktop.clock = HybridClock(desktop.id);
  EXPECT_EQ(sync(desktop, 1000003).changesWritten, 0u) << "nothing of the backup's sent out";
  EXPECT_EQ(total(desktop), 90000) << "the laptop's edit, caught up";
  sync(laptop, 1000004);
  EXPECT_EQ(total(laptop), 90000) << "and not undone there";
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// Each session keeps the device it was tracked on, whichever device edits it.
// A device that runs the version before notes existed knows nothing of
// them: its edit of a session's times, in a file written exactly as that
// version writes it, must leave the note and tags another device gave the
// session, here and on a machine that joins later.
TEST_F(SyncRoundTest, AnOlderVersionsEditOfASessionLeavesItsNoteAndTags) {
  testing::emptyMarkedFolder(root());
  auto desktop = device("desktop-2");
  stoppedSession(desktop, 1000, 60000);
  await(desktop.database->customStatement(
      "UPDATE work_sessions SET note = 'Call with the designer', tags = '[\"client\"]'"));
  sync(desktop, 1000000);
  std::string sessionId;
  for (const auto& entry : std::filesystem::directory_iterator(root() / "desktop-2")) {
    if (entry.path().extension() != ".vvsync") continue;
    for (const auto& change : decodeSyncFile(testing::readFile(entry.path())).changes)
      if (change.kind == SyncChange::Kind::session) sessionId = change.id;
  }
  ASSERT_FALSE(sessionId.empty());

  // The older laptop's put: the fields it knows, later than the note.
  const auto later = std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count() +
                                    60000);
  const std::string record =
      "{\"k\":\"session\",\"i\":\"" + sessionId + "\",\"o\":\"put\",\"s\":\"" + later +
      ".0.laptop-1\",\"f\":{\"active_ms\":45000,"
      "\"device\":\"desktop-2\",\"ended_ms\":61000,\"idle_ms\":15000,\"started_ms\":1000}}";
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, record.c_str(), -1);
  testing::writeFile(root() / "laptop-1" / "changes-2000000-0.vvsync",
                     "{\"format\":\"vimo-vimo-sync\",\"version\":1,\"device\":\"laptop-1\"}\n" +
                         std::string(digest, 16) + " " + record + "\n");
  g_free(digest);

  auto tablet = device("tablet-3");
  for (auto* each : {&desktop, &tablet}) {
    sync(*each, 2000100);
    const auto rows = await(each->database->customSelect(
        "SELECT active_ms AS a, note AS b, tags AS c FROM work_sessions"));
    ASSERT_EQ(rows.size(), 1u) << each->id;
    EXPECT_EQ(std::get<std::int64_t>(rows[0].at("a")), 45000) << each->id << ": the edit arrived";
    EXPECT_EQ(std::get<std::string>(rows[0].at("b")), "Call with the designer") << each->id;
    EXPECT_EQ(std::get<std::string>(rows[0].at("c")), "[\"client\"]") << each->id;
  }
  EXPECT_EQ(sync(desktop, 2000200).changesWritten, 0u) << "nothing to send back";
}

TEST_F(SyncRoundTest, ASessionNamesTheDeviceItWasTrackedOnWhereverItIsEdited) {
  testing::emptyMarkedFolder(root());
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  stoppedSession(laptop, 1000, 60000);
  sync(laptop, 1000000);
  sync(desktop, 1000001);
  auto trackedOn = [&](Device& d) {
    const auto rows = await(d.database->customSelect(
        "SELECT COALESCE((SELECT device FROM sync_session_devices), '') AS device"));
    return std::get<std::string>(rows.at(0).at("device"));
  };
  EXPECT_EQ(trackedOn(desktop), "laptop-1");
  EXPECT_EQ(trackedOn(laptop), "") << "the laptop's own";

  // Corrected on the desktop: still the laptop's, on both.
  await(desktop.database->customStatement("UPDATE work_sessions SET active_ms = 50000"));
  sync(desktop, 1000002);
  sync(laptop, 1000003);
  EXPECT_EQ(total(laptop), 50000);
  EXPECT_EQ(trackedOn(laptop), "") << "not the desktop's now";
  EXPECT_EQ(trackedOn(desktop), "laptop-1");
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

class SyncCompactionTest : public SyncRoundTest {
 protected:
  void SetUp() override { testing::emptyMarkedFolder(root()); }
  std::vector<std::string> filesOf(const std::string& id) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root() / id))
      if (SyncFolder::isChangeFileName(entry.path().filename().string()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // A machine that joins now: how many sessions it gets, and their time.
  std::pair<std::int64_t, std::int64_t> joinsNow(const std::string& id, std::int64_t nowMs) {
    auto late = device(id);
    sync(late, nowMs);
    const auto rows = await(late.database->customSelect(
        "SELECT COUNT(*) AS n, COALESCE(SUM(active_ms), 0) AS total FROM work_sessions"));
    return {std::get<std::int64_t>(rows.at(0).at("n")),
            std::get<std::int64_t>(rows.at(0).at("total"))};
  }
};

TEST_F(SyncCompactionTest, ADevicesFilesBecomeOneSnapshotAndAMachineThatJoinsGetsEverything) {
  auto laptop = device("laptop-1");
  for (int i = 0; i < 40; ++i) {
    stoppedSession(laptop, 1000 + i * 100'000, 60'000);
    sync(laptop, 10'000'000 + i);
  }
  const auto files = filesOf("laptop-1");
  EXPECT_LE(files.size(), 10u) << "40 syncs: a snapshot or two and what came after them";
  // The snapshot names the files it holds the records of, so that a machine
  // that read them does not miss them once they are gone.
  std::size_t named = 0;
  for (const auto& name : files) named += SyncFolder::replacedBy(root() / "laptop-1" / name).size();
  EXPECT_GE(named, 30u);
  EXPECT_EQ(joinsNow("tablet-2", 10'000'100),
            (std::pair<std::int64_t, std::int64_t>{40, 2'400'000}));

  // Edits and deletions made before the snapshot stand after it.
  await(
      laptop.database->customStatement("UPDATE work_sessions SET active_ms = 30000 WHERE id = 1"));
  await(laptop.database->customStatement("DELETE FROM work_sessions WHERE id = 2"));
  for (int i = 0; i < 40; ++i) sync(laptop, 10'000'200 + i);
  stoppedSession(laptop, 9'000'000, 60'000);
  for (int i = 0; i < 40; ++i) {
    await(laptop.database->customStatement("UPDATE work_sessions SET idle_ms = ? WHERE id = 3",
                                           {std::int64_t{i}}));
    sync(laptop, 10'000'300 + i);
  }
  EXPECT_EQ(joinsNow("phone-3", 10'000'400),
            (std::pair<std::int64_t, std::int64_t>{40, 40 * 60'000 - 30'000}));
  const auto result = sync(laptop, 10'000'500);
  EXPECT_FALSE(result.healed) << "the files a snapshot replaced are not missed";
  EXPECT_FALSE(result.idTaken);
}

// The program ends after the snapshot was written and the files it replaces
// were retired, before they were deleted: the next sync deletes them, and
// nothing is missed or taken for another device's.
TEST_F(SyncCompactionTest, ASnapshotCutShortBeforeTheOldFilesWentIsFinishedByTheNextSync) {
  auto laptop = device("laptop-1");
  for (int i = 0; i < 3; ++i) {
    stoppedSession(laptop, 1000 + i * 100'000, 60'000);
    sync(laptop, 10'000'000 + i);
  }
  ASSERT_EQ(filesOf("laptop-1").size(), 3u);
  const auto snapshotName = await(laptop.database->run([&](db::SqlSession& session) {
    SyncFolder folder(root(), laptop.id);
    OwnFiles ownFiles(session.connection());
    const auto own = folder.readOwn();
    const auto name = SyncFolder::fileNameFor(laptop.clock.stamp(10'000'010));
    ownFiles.keep(name);
    folder.write(name, snapshotOf(own.changes));
    ownFiles.retire(own.fileNames);
    return name;
  }));
  EXPECT_EQ(filesOf("laptop-1").size(), 4u);
  const auto next = sync(laptop, 10'000'020);
  EXPECT_FALSE(next.healed);
  EXPECT_FALSE(next.idTaken);
  EXPECT_EQ(filesOf("laptop-1"), std::vector<std::string>{snapshotName});
  EXPECT_EQ(joinsNow("tablet-2", 10'000'030), (std::pair<std::int64_t, std::int64_t>{3, 180'000}));
}

}  // namespace
}  // namespace vimo
