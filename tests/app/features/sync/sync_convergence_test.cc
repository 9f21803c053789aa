#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "app/features/sync/data/sync_round.h"
#include "tests/support/database_fixture.h"
#include "tests/support/marked_folder.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kStart = 1'796'115'600'000;  // 2026-12-01 09:00 UTC

// The seeds run: 1 to 12 and those that once found a fault, or as
// VIMO_CONVERGENCE_SEEDS says ("1-500") when one looks further.
std::vector<unsigned> seeds() {
  std::vector<unsigned> run;
  unsigned first = 1;
  unsigned last = 12;
  const char* given = std::getenv("VIMO_CONVERGENCE_SEEDS");
  if (given != nullptr && std::sscanf(given, "%u-%u", &first, &last) != 2) first = last = 1;
  for (unsigned seed = first; seed <= last; ++seed) run.push_back(seed);
  // A project folded into another's row and renamed since took that row
  // with it (123, 171); a value sent again with the stamp of the one before
  // it (126).
  if (given == nullptr) run.insert(run.end(), {123, 126, 171});
  return run;
}

// Three devices on real database files, clocks hours apart, one shared
// folder, and a person doing random things on each while the folder
// misbehaves: writes refused, the folder deleted, an older copy of it put
// back, every file read again after a restart. Once the faults stop and each device has
// synced a few times, every device shows the same, and every session made
// anywhere and deleted nowhere is on every device.
class SyncConvergenceTest : public testing::DatabaseFixture {
 protected:
  struct Device {
    std::string id;
    std::int64_t skew;
    std::shared_ptr<std::int64_t> wallMs;
    std::shared_ptr<db::AppDatabase> database;
    HybridClock clock;
    SyncRoundMemory memory;
  };

  std::filesystem::path root() const { return home.root() / "Sync"; }

  std::unique_ptr<Device> device(const std::string& id, std::int64_t skew) {
    const auto path = home.root() / id / db::AppDatabase::kFileName;
    std::filesystem::create_directories(path.parent_path());
    auto wall = std::make_shared<std::int64_t>(kStart + skew);
    return std::make_unique<Device>(
        Device{id, skew, wall,
               std::make_shared<db::AppDatabase>([path] { return path; }, [wall] { return *wall; }),
               HybridClock(id), SyncRoundMemory{}});
  }

  void exec(Device& device, const std::string& sql, db::SqlParams params = {}) {
    await(device.database->customStatement(sql, std::move(params)));
  }
  std::vector<db::SqlRow> select(Device& device, const std::string& sql) {
    return await(device.database->customSelect(sql));
  }
  static std::int64_t number(const db::SqlRow& row, const char* column) {
    const auto* value = std::get_if<std::int64_t>(&row.at(column));
    return value != nullptr ? *value : -1;
  }

  // How many changes it wrote; a sync cut short counts as one.
  std::size_t sync(Device& device) {
    try {
      return await(device.database->run([&](db::SqlSession& session) {
               SyncFolder folder(root(), device.id);
               return runSyncRound(session.connection(), folder, device.clock, *device.wallMs,
                                   device.id, &device.memory);
             }))
          .changesWritten;
    } catch (const std::exception&) {
      // A sync cut short by the folder changing under it: the next one
      // starts afresh.
      return 1;
    }
  }

  // What the screens show: projects by name, sessions by their times and
  // their project's name.
  std::string shown(Device& device) {
    std::string text;
    for (const auto& row :
         select(device, "SELECT name AS a, archived AS b FROM projects ORDER BY name, archived"))
      text +=
          std::get<std::string>(row.at("a")) + (number(row, "b") != 0 ? " archived" : "") + "\n";
    for (const auto& row :
         select(device,
                "SELECT s.started_at AS a, s.ended_at AS b, s.active_ms AS c, COALESCE(p.name, "
                "'-') AS d, s.note AS e, s.tags AS f FROM work_sessions s LEFT JOIN projects p ON "
                "p.id = s.project_id ORDER BY a, c, d")) {
      text += std::to_string(number(row, "a")) + " " + std::to_string(number(row, "b")) + " " +
              std::to_string(number(row, "c")) + " " + std::get<std::string>(row.at("d")) + " " +
              std::get<std::string>(row.at("e")) + " " + std::get<std::string>(row.at("f")) + "\n";
    }
    return text;
  }

  std::set<std::int64_t> sessionStarts(Device& device) {
    std::set<std::int64_t> starts;
    for (const auto& row : select(device, "SELECT started_at AS a FROM work_sessions"))
      starts.insert(number(row, "a"));
    return starts;
  }
};

TEST_F(SyncConvergenceTest, DevicesThatSawTheSameFolderShowTheSameAndLoseNoSession) {
  const char* names[] = {"Web", "Thesis", "Admin"};
  for (const unsigned seed : seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::filesystem::remove_all(home.root());
    testing::emptyMarkedFolder(root());
    std::mt19937 random(seed);
    auto pick = [&](std::size_t n) {
      return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    std::vector<std::unique_ptr<Device>> devices;
    devices.push_back(device("laptop-" + std::to_string(seed), 0));
    // Clocks apart by hours and some milliseconds, as real ones are.
    devices.push_back(device("desktop-" + std::to_string(seed), 3 * kHour + 137));
    devices.push_back(device("tablet-" + std::to_string(seed), -2 * kHour - 291));
    std::int64_t now = kStart;
    std::set<std::int64_t> made;
    std::set<std::int64_t> deleted;
    std::optional<std::filesystem::path> olderCopy;
    std::set<std::string> refusing;  // devices whose own folder refuses writes

    for (int step = 0; step < 90; ++step) {
      now += kMinute + static_cast<std::int64_t>(pick(10)) * kMinute +
             static_cast<std::int64_t>(pick(1000));
      auto& d = *devices[pick(devices.size())];
      for (auto& each : devices) *each->wallMs = now + each->skew;
      const auto own = root() / d.id;
      // One of the device's rows, chosen by the seed (none: -1).
      auto anyOf = [&](const char* table) -> std::int64_t {
        const auto rows = select(d, std::string("SELECT id AS a FROM ") + table + " ORDER BY id");
        return rows.empty() ? -1 : number(rows[pick(rows.size())], "a");
      };
      switch (pick(11)) {
        case 0:
          exec(d, "INSERT INTO projects (name, archived, created_at) VALUES (?, 0, ?)",
               {std::string(names[pick(3)]), *d.wallMs});
          break;
        case 1:
          exec(d, "UPDATE projects SET name = ? WHERE id = ?",
               {std::string(names[pick(3)]) + (pick(2) ? "" : " 2"), anyOf("projects")});
          break;
        case 2:
          exec(d, "UPDATE projects SET archived = 1 - archived WHERE id = ?", {anyOf("projects")});
          break;
        case 3:
        case 4: {
          // A session stopped now, its start unique to it.
          const std::int64_t started = *d.wallMs - 10 * kMinute + step;
          made.insert(started);
          const auto project = anyOf("projects");
          exec(d,
               "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
               "created_at) VALUES (?, ?, ?, 0, ?, ?)",
               {started, started + 10 * kMinute, static_cast<std::int64_t>(1 + pick(10)) * kMinute,
                project < 0 ? db::SqlValue(std::monostate{}) : db::SqlValue(project), *d.wallMs});
          break;
        }
        case 5:
          if (pick(2)) {
            exec(d, "UPDATE work_sessions SET active_ms = ? WHERE id = ?",
                 {static_cast<std::int64_t>(1 + pick(10)) * kMinute, anyOf("work_sessions")});
          } else if (pick(2)) {
            // A note typed, or the note taken away.
            const char* notes[] = {"", "Call with the designer", "Review"};
            exec(d, "UPDATE work_sessions SET note = ? WHERE id = ?",
                 {std::string(notes[pick(3)]), anyOf("work_sessions")});
          } else {
            // Tags added and removed: the set as this device now has it.
            const char* sets[] = {"", "[\"client\"]", "[\"client\",\"call\"]", "[\"call\"]"};
            exec(d, "UPDATE work_sessions SET tags = ? WHERE id = ?",
                 {std::string(sets[pick(4)]), anyOf("work_sessions")});
          }
          break;
        case 6: {
          const auto rows =
              select(d, "SELECT id AS a, started_at AS b FROM work_sessions ORDER BY id");
          if (rows.empty()) break;
          const auto& row = rows[pick(rows.size())];
          deleted.insert(number(row, "b"));
          exec(d, "DELETE FROM work_sessions WHERE id = ?", {number(row, "a")});
          break;
        }
        case 7:
          switch (pick(4)) {
            case 0:
              // Its own folder refuses writes (a file stands in its place).
              if (refusing.insert(d.id).second) {
                std::filesystem::remove_all(own);
                testing::writeFile(own, "in the way");
              }
              break;
            case 1:
              if (refusing.erase(d.id) != 0) std::filesystem::remove(own);
              break;
            case 2:
              // The folder deleted and made again.
              testing::emptyMarkedFolder(root());
              for (const auto& id : refusing) testing::writeFile(root() / id, "in the way");
              break;
            default:
              // An older copy put back, or one taken to put back later.
              if (olderCopy && pick(2)) {
                std::filesystem::remove_all(root());
                std::filesystem::copy(*olderCopy, root(), std::filesystem::copy_options::recursive);
                // Which folders refuse writes is as it is now, not as in the copy.
                for (const auto& each : devices) {
                  const auto folder = root() / each->id;
                  if (refusing.count(each->id) != 0) {
                    std::filesystem::remove_all(folder);
                    testing::writeFile(folder, "in the way");
                  } else if (std::filesystem::is_regular_file(folder)) {
                    std::filesystem::remove(folder);
                  }
                }
              } else {
                olderCopy = home.root() / ("copy-" + std::to_string(step));
                std::filesystem::copy(root(), *olderCopy, std::filesystem::copy_options::recursive);
              }
              break;
          }
          break;
        case 8:
          // The program starts again: every file is read again, the records
          // it had are delivered twice.
          d.memory = SyncRoundMemory{};
          d.clock = HybridClock(d.id);
          break;
        default:
          sync(d);
          break;
      }
    }
    // The faults stop; each device syncs in turn until a round writes nothing.
    for (const auto& id : refusing) std::filesystem::remove(root() / id);
    std::size_t written = 1;
    for (int round = 0; round < 12 && written != 0; ++round) {
      written = 0;
      for (auto& each : devices) {
        now += kMinute;
        for (auto& other : devices) *other->wallMs = now + other->skew;
        written += sync(*each);
      }
    }
    EXPECT_EQ(written, 0u) << "the devices still send changes after a dozen rounds";
    const auto laptopShows = shown(*devices[0]);
    for (auto& each : devices) {
      EXPECT_EQ(shown(*each), laptopShows) << each->id;
      std::set<std::int64_t> expected;
      for (const auto started : made)
        if (deleted.count(started) == 0) expected.insert(started);
      EXPECT_EQ(sessionStarts(*each), expected) << each->id;
    }
  }
}

}  // namespace
}  // namespace vimo
