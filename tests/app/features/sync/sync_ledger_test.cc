/*
 * Checks that changes made in one device's database reach another's through exchanged records, and
 * that nothing is repeated or echoed back. Each simulated sync has a ledger export the local
 * changes under the device's clock, appends them to one shared in-memory list, folds that whole
 * list into a replica state and applies it to the database. The tests then compare what the
 * databases show. Because a sync only delivers what is already in the list, the order in which
 * devices sync decides who has seen what, and a device that synced first needs another turn to
 * receive later records.
 */
#include "app/features/sync/data/sync_ledger.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

using Kind = SyncChange::Kind;

// Two devices' databases, each a real file, bridged through change records.
class SyncLedgerTest : public testing::DatabaseFixture {
 protected:
  // Time stands still at this value for every device, so an edit made later in a test can outrank
  // an earlier record only through the clock moving past the stamps it has seen, not through a
  // later wall time.
  static constexpr std::int64_t kNow = 1796115600000;

  // Each name gets its own directory under the temporary home, so two devices never share a file.
  // The path is captured by value because the database may ask for it after this function has
  // returned.
  std::shared_ptr<db::AppDatabase> device(const std::string& name) {
    const auto path = home.root() / name / db::AppDatabase::kFileName;
    std::filesystem::create_directories(path.parent_path());
    return std::make_shared<db::AppDatabase>([path] { return path; });
  }

  // Run on two devices, this gives identical rows, down to ids and creation times, which is what
  // the restored backup test relies on.
  void fill(db::AppDatabase& database) {
    await(database.customStatement(
        "INSERT INTO projects (id, name, archived, created_at) VALUES (1, 'Web', 0, 100), "
        "(2, 'Thesis', 1, 200)"));
    await(database.customStatement(
        "INSERT INTO tasks (id, project_id, name, archived, created_at) VALUES (7, 1, 'Bugs', 0, "
        "300)"));
    // In the stopped sessions active and idle time add up to the span: 3000 + 1000 = 5000 - 1000,
    // and 3000 + 0 = 9000 - 6000. The third has no end and stands for a session still running.
    await(database.customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
        "task_id, created_at) VALUES (1000, 5000, 3000, 1000, 1, 7, 5000), (6000, 9000, 3000, "
        "0, 2, NULL, 9000), (10000, NULL, 0, 0, 1, NULL, 10000)"));
  }

  // What one device writes at a sync: its changes since the last one.
  std::vector<SyncChange> exported(db::AppDatabase& database, const std::string& deviceName) {
    // Marks what it returns as written but does not put it in `folder`. Called on its own it is
    // therefore for expecting an empty result: any change it did return would never reach the
    // other device.
    return await(database.run([this, deviceName](db::SqlSession& session) {
      SyncLedger ledger(session.connection());
      // Made on the first call and kept afterwards, so a device's stamps go on from its earlier
      // ones instead of starting over at the same time.
      auto& clock = clocks.try_emplace(deviceName, deviceName).first->second;
      // Seeing every stamp in the folder first makes the new ones sort after them. Without it, an
      // edit to a row received from another device could lose to the very record it changes.
      for (const auto& change : folder) clock.observe(change.stamp, kNow);
      auto changes = ledger.exportChanges(clock, kNow, deviceName);
      ledger.markWritten(changes);
      return changes;
    }));
  }

  // A sync of one device through the shared folder: its changes go in, and
  // it shows what every device's changes there show. Returns its changes.
  std::vector<SyncChange> sync(db::AppDatabase& database, const std::string& deviceName) {
    auto changes = exported(database, deviceName);
    // Added before the state is built, so the device's own changes take part in it alongside the
    // others'.
    folder.insert(folder.end(), changes.begin(), changes.end());
    apply(database, stateOf(folder));
    return changes;
  }

  // Returns what the ledger reports as changed, 0 when the database already shows the state. The
  // state may be captured by reference because the result is awaited before this returns.
  int apply(db::AppDatabase& database, const ReplicaState& state) {
    return await(database.run([&state](db::SqlSession& session) {
      return SyncLedger(session.connection()).applyShown(state, kNow);
    }));
  }

  // What History shows of the stopped sessions, with their targets by name.
  std::string rows(db::AppDatabase& database) {
    // Row numbers are left out, since they may differ between devices. A NULL fits neither variant
    // below and leaves its column empty, as in "task= ", so a missing target still shows up in a
    // comparison.
    std::string text;
    for (const auto& row : await(database.customSelect(
             "SELECT p.name AS project, p.archived AS archived, t.name AS task, s.started_at AS "
             "started, s.ended_at AS ended, s.active_ms AS active, s.idle_ms AS idle FROM "
             "work_sessions s LEFT JOIN projects p ON p.id = s.project_id LEFT JOIN tasks t ON "
             "t.id = s.task_id WHERE s.ended_at IS NOT NULL ORDER BY s.started_at"))) {
      for (const auto& [column, value] : row) {
        text += column + "=";
        if (const auto* number = std::get_if<std::int64_t>(&value)) text += std::to_string(*number);
        if (const auto* words = std::get_if<std::string>(&value)) text += *words;
        text += " ";
      }
      text += "\n";
    }
    return text;
  }

  // Built afresh from all the records each time, so nothing carries over from an earlier sync.
  static ReplicaState stateOf(const std::vector<SyncChange>& changes) {
    ReplicaState state;
    for (const auto& change : changes) state.apply(change);
    return state;
  }

  // Counts the rows returned, so the query must select rows: a COUNT(*) would give 1 whatever the
  // number.
  std::size_t count(db::AppDatabase& database, const std::string& sql) {
    return await(database.customSelect(sql)).size();
  }

  // Only ever grows during a test, as records are added and none replaced.
  std::vector<SyncChange> folder;
  std::map<std::string, HybridClock> clocks;
};

TEST_F(SyncLedgerTest, AnotherDevicesHistoryArrivesWholeOnceAndNothingComesBack) {
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  fill(*laptop);
  // Two projects, a task, and the two stopped sessions: the open one stays home.
  EXPECT_EQ(sync(*laptop, "laptop").size(), 5u);
  EXPECT_TRUE(exported(*laptop, "laptop").empty()) << "a change is written once";

  EXPECT_TRUE(sync(*desktop, "desktop").empty());
  EXPECT_EQ(rows(*desktop), rows(*laptop))
      << "the desktop shows the laptop's stopped sessions as the laptop does";
  EXPECT_EQ(apply(*desktop, stateOf(folder)), 0) << "the same records again change nothing";
  EXPECT_TRUE(exported(*desktop, "desktop").empty())
      << "what the desktop received is not sent back as its own";
}

TEST_F(SyncLedgerTest, TheSameBackupRestoredOnTwoMachinesIsOneHistory) {
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  fill(*laptop);
  fill(*desktop);
  // Both devices export before either has seen the other's records, so equal ids cannot have been
  // learned from the folder; they have to follow from the rows themselves.
  const auto laptopChanges = sync(*laptop, "laptop");
  const auto desktopChanges = sync(*desktop, "desktop");
  ASSERT_EQ(laptopChanges.size(), desktopChanges.size());
  for (std::size_t i = 0; i < laptopChanges.size(); ++i)
    EXPECT_EQ(laptopChanges[i].id, desktopChanges[i].id) << "the same row, the same id";
  sync(*laptop, "laptop");
  EXPECT_EQ(rows(*desktop), rows(*laptop));
  // Two stopped sessions and the desktop's own open one.
  EXPECT_EQ(count(*desktop, "SELECT id FROM work_sessions"), 3u) << "no session counted twice";
}

TEST_F(SyncLedgerTest, AHistoryEditADeletedProjectAndItsUndoReachTheOtherDevice) {
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  fill(*laptop);
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");

  // Moves 500 ms from active to idle; the sum stays 4000, the session's span.
  await(laptop->customStatement(
      "UPDATE work_sessions SET active_ms = 3500, idle_ms = 500 WHERE started_at = 1000"));
  EXPECT_EQ(sync(*laptop, "laptop").size(), 1u) << "only the edited session travels";
  sync(*desktop, "desktop");
  EXPECT_EQ(count(*desktop, "SELECT id FROM work_sessions WHERE active_ms = 3500"), 1u);

  // Deleted as the board deletes a project: its sessions stay, without it.
  for (const char* sql : {"UPDATE work_sessions SET project_id = NULL WHERE project_id = 2",
                          "DELETE FROM projects WHERE id = 2"})
    await(laptop->customStatement(sql));
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  EXPECT_EQ(count(*desktop, "SELECT id FROM projects WHERE name = 'Thesis'"), 0u);
  EXPECT_EQ(count(*desktop,
                  "SELECT id FROM work_sessions WHERE started_at = 6000 AND project_id IS NULL"),
            1u);

  // Undo puts the project back under its old number, with its session.
  for (const char* sql :
       {"INSERT INTO projects (id, name, archived, created_at) VALUES (2, 'Thesis', 1, 200)",
        "UPDATE work_sessions SET project_id = 2 WHERE started_at = 6000"})
    await(laptop->customStatement(sql));
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  EXPECT_EQ(rows(*desktop), rows(*laptop));
  EXPECT_TRUE(exported(*desktop, "desktop").empty());
}

// A session's words travel with it: typed on one device, shown on the
// other, kept there when the other device edits the session's times, and
// taken away everywhere when the note is cleared.
TEST_F(SyncLedgerTest, ASessionsNoteAndTagsTravelAndSurviveAnEditOfItsTimes) {
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  fill(*laptop);
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  // Reading a NULL note or tags as a string would throw, so both columns must hold text even when
  // empty. A duplicated session would add its words a second time and fail the comparison.
  auto words = [this](db::AppDatabase& database) {
    std::string text;
    for (const auto& row : await(database.customSelect(
             "SELECT active_ms, note, tags FROM work_sessions WHERE started_at = 1000")))
      text += std::to_string(std::get<std::int64_t>(row.at("active_ms"))) + " " +
              std::get<std::string>(row.at("note")) + " " + std::get<std::string>(row.at("tags"));
    return text;
  };
  await(desktop->customStatement(
      "UPDATE work_sessions SET note = 'Call with the désigner', tags = '[\"client\",\"Call\"]' "
      "WHERE started_at = 1000"));
  EXPECT_EQ(sync(*desktop, "desktop").size(), 1u);
  sync(*laptop, "laptop");
  EXPECT_EQ(words(*laptop), "3000 Call with the désigner [\"client\",\"Call\"]");

  // The laptop already has the words from its last sync, so this edit follows them and does not
  // compete with them.
  await(laptop->customStatement(
      "UPDATE work_sessions SET active_ms = 3500, idle_ms = 500 WHERE started_at = 1000"));
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  EXPECT_EQ(words(*desktop), "3500 Call with the désigner [\"client\",\"Call\"]");
  EXPECT_TRUE(exported(*desktop, "desktop").empty()) << "what came is not sent back";

  await(laptop->customStatement(
      "UPDATE work_sessions SET note = '', tags = '' WHERE started_at = 1000"));
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  // The two spaces are the separators around an empty note and before empty tags.
  EXPECT_EQ(words(*desktop), "3500  ") << "cleared on the laptop, cleared here";
}

// Words from the folder are checked as words typed here are: a record
// cannot store what this program would refuse.
TEST_F(SyncLedgerTest, WordsFromTheFolderThatCouldNotBeTypedHereAreLeftOut) {
  auto desktop = device("desktop");
  // Of these, "CLIENT" repeats the first tag in another case, 41 characters are too many and 7 is
  // not text. With t0 to t24 that leaves 26 usable tags, cut to 20: "client" and t0 to t18.
  nlohmann::json tags = nlohmann::json::array({"client", "CLIENT", std::string(41, 'x'), 7});
  for (int i = 0; i < 25; ++i) tags.push_back("t" + std::to_string(i));
  // Put straight into the folder, past any export, so only the applying side can check the words.
  folder.push_back(SyncChange{Kind::session,
                              "s1",
                              SyncChange::Op::put,
                              HlcStamp{kNow, 0, "laptop"},
                              {{"started_ms", 1000},
                               {"ended_ms", 5000},
                               {"active_ms", 4000},
                               {"idle_ms", 0},
                               {"note", "a\tline\nbroken"},
                               {"tags", tags}}});
  folder.push_back(SyncChange{Kind::session,
                              "s2",
                              SyncChange::Op::put,
                              HlcStamp{kNow, 1, "laptop"},
                              {{"started_ms", 6000},
                               {"ended_ms", 9000},
                               {"active_ms", 3000},
                               {"idle_ms", 0},
                               {"note", std::string(501, 'n')}}});
  sync(*desktop, "desktop");
  const auto stored =
      await(desktop->customSelect("SELECT note, tags FROM work_sessions ORDER BY started_at"));
  ASSERT_EQ(stored.size(), 2u) << "the sessions stay, whatever their words";
  EXPECT_EQ(std::get<std::string>(stored[0].at("note")), "a line broken");
  const auto kept = nlohmann::json::parse(std::get<std::string>(stored[0].at("tags")));
  ASSERT_EQ(kept.size(), 20u) << "as many as a session may have";
  EXPECT_EQ(kept[0], "client") << "each once, as first typed";
  EXPECT_EQ(kept[1], "t0");
  EXPECT_EQ(std::get<std::string>(stored[1].at("note")), "") << "too long: left out";
  // What was stored differs from what the records said, yet the cleaning must not count as an edit
  // made here, or the desktop would send its shortened version back.
  EXPECT_TRUE(exported(*desktop, "desktop").empty());
}

// Unlike the restored backup, the creation times differ (100 and 999), so the two rows are not
// copies and the shared name has to join them. The sessions run from 1000 to 2000 and from 9990 to
// 10990, so neither can be taken for the other.
TEST_F(SyncLedgerTest, AProjectMadeUnderOneNameOnTwoDevicesIsOneWithTheSessionsOfBoth) {
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  for (auto* database : {laptop.get(), desktop.get()}) {
    const auto made = database == laptop.get() ? 100 : 999;
    await(database->customStatement(
        "INSERT INTO projects (id, name, archived, created_at) VALUES (1, 'Web', 0, ?)",
        {std::int64_t{made}}));
    await(database->customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
        "created_at) VALUES (?, ?, 1000, 0, 1, ?)",
        {std::int64_t{made * 10}, std::int64_t{made * 10 + 1000}, std::int64_t{made * 10 + 1000}}));
  }
  sync(*laptop, "laptop");
  sync(*desktop, "desktop");
  // The laptop's first sync came before the desktop had written anything; this one brings it the
  // desktop's session.
  sync(*laptop, "laptop");
  for (auto* database : {laptop.get(), desktop.get()}) {
    EXPECT_EQ(count(*database, "SELECT id FROM projects"), 1u);
    EXPECT_EQ(count(*database,
                    "SELECT s.id FROM work_sessions s JOIN projects p ON p.id = "
                    "s.project_id WHERE p.name = 'Web'"),
              2u);
  }
  EXPECT_EQ(rows(*desktop), rows(*laptop));
}

}  // namespace
}  // namespace vimo
