// The first sync of two machines with ten years each: the laptop writes its
// 73,000 sessions (20 a day, on ten projects of three tasks) into its folder,
// then the desktop, with ten years of its own, merges them. Real SQLite files
// and a real folder; the work a sync does on the database worker, timed.
// Also the folder's size against the database's.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/core/async/run_until_complete.h"
#include "app/core/time/local_date_time.h"
#include "app/database/app_database.h"
#include "app/features/sync/data/own_files.h"
#include "app/features/sync/data/sync_round.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// A database as the program makes it, with nothing in it yet.
std::filesystem::path emptyDatabase(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  const auto path = folder / db::AppDatabase::kFileName;
  db::AppDatabase database([path] { return path; });
  async::runUntilComplete(database.customSelect("SELECT 1"));  // creates the schema
  return path;
}

std::filesystem::path tenYears(const std::filesystem::path& folder, int firstMinute) {
  const auto path = emptyDatabase(folder);
  SQLite::Database raw(path.string(), SQLite::OPEN_READWRITE);
  SQLite::Transaction transaction(raw);
  for (int p = 1; p <= 10; ++p) {
    raw.exec("INSERT INTO projects (name, created_at) VALUES ('Client " + std::to_string(p) +
             "', " + std::to_string(firstMinute) + ")");
    for (int t = 1; t <= 3; ++t) {
      raw.exec("INSERT INTO tasks (project_id, name, created_at) VALUES (" + std::to_string(p) +
               ", 'Task " + std::to_string(t) + "', 0)");
    }
  }
  SQLite::Statement insert(raw,
                           "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                           "project_id, task_id, created_at) VALUES (?, ?, ?, 30000, ?, ?, 0)");
  auto day = LocalDateTime::local(2016, 12, 16);
  const char* days = std::getenv("VIMO_SYNC_BENCH_DAYS");  // fewer, to see how it grows
  for (int d = 0; d < (days != nullptr ? std::atoi(days) : 3650); ++d, day = day.addDays(1)) {
    for (int s = 0; s < 20; ++s) {
      const auto start = (day + minutes(firstMinute + 25 * s)).millisecondsSinceEpoch();
      const std::int64_t active = 600'000 + (s * 37'000) % 700'000;
      const int project = 1 + (d + s) % 10;
      insert.bind(1, start);
      insert.bind(2, start + active + 30'000);
      insert.bind(3, active);
      insert.bind(4, project);
      if (s % 3 == 0) {
        insert.bind(5);
      } else {
        insert.bind(5, (project - 1) * 3 + 1 + s % 3);
      }
      insert.exec();
      insert.reset();
    }
  }
  transaction.commit();
  return path;
}

// Adds up file lengths, not disk blocks, through all subfolders. A missing folder throws.
std::uintmax_t sizeOf(const std::filesystem::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) bytes += entry.file_size();
  return bytes;
}

// One machine of a benchmark: its database file, clock, folder and what
// its syncs remember, as the program's controller keeps them.
struct Machine {
  Machine(const std::filesystem::path& database, const std::filesystem::path& shared,
          const std::string& id, std::string name)
      : connection(database.string(), SQLite::OPEN_READWRITE),
        clock(id),
        folder(shared, id),
        name(std::move(name)) {}
  SyncRoundResult sync(std::int64_t at) {
    return runSyncRound(connection, folder, clock, at, name, &memory);
  }
  SQLite::Database connection;
  HybridClock clock;
  SyncFolder folder;
  SyncRoundMemory memory;
  std::string name;
};

// The shared folder, marked as a person's setup marks it.
std::filesystem::path markedFolder(const testing::TempHome& home) {
  const auto shared = home.root() / "Sync";
  std::filesystem::create_directories(shared);
  SyncFolder::mark(shared);
  return shared;
}

double secondsSince(std::chrono::steady_clock::time_point started) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_FirstSyncOfTenYearsEach(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempHome home;
    const auto shared = markedFolder(home);
    const auto laptopPath = tenYears(home.root() / "laptop", 8 * 60);
    const auto desktopPath = tenYears(home.root() / "desktop", 8 * 60 + 7);
    const std::int64_t now = LocalDateTime::local(2026, 12, 16, 12).millisecondsSinceEpoch();
    SQLite::Database laptop(laptopPath.string(), SQLite::OPEN_READWRITE);
    SQLite::Database desktop(desktopPath.string(), SQLite::OPEN_READWRITE);
    HybridClock laptopClock("laptop-1");
    HybridClock desktopClock("desktop-2");
    SyncFolder laptopFolder(shared, "laptop-1");
    SyncFolder desktopFolder(shared, "desktop-2");
    state.ResumeTiming();

    auto timed = [](auto&& run) {
      const auto started = std::chrono::steady_clock::now();
      run();
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    // Each device's syncs keep their memory, as the program's controller does.
    SyncRoundMemory laptopMemory;
    SyncRoundMemory desktopMemory;
    std::int64_t at = now;
    auto laptopSync = [&] {
      return runSyncRound(laptop, laptopFolder, laptopClock, at, "laptop", &laptopMemory);
    };
    auto desktopSync = [&] {
      return runSyncRound(desktop, desktopFolder, desktopClock, at, "desktop", &desktopMemory);
    };
    SyncRoundResult written;
    SyncRoundResult merged;
    const auto laptopSeconds = timed([&] { written = laptopSync(); });
    state.PauseTiming();
    const auto folderToDatabase = static_cast<double>(sizeOf(shared / "laptop-1")) /
                                  static_cast<double>(std::filesystem::file_size(laptopPath));
    state.ResumeTiming();
    const auto desktopSeconds = timed([&] { merged = desktopSync(); });

    // Then one more session stopped on the laptop, three times: the first
    // time the laptop merges the desktop's ten years, and each device sends
    // again the sessions the meeting of same-named projects moved, which the
    // other merges the second time; the third is a day's sync.
    double laptopAgain = 0;
    double desktopAgain = 0;
    SyncRoundResult seen;
    for (int round = 0; round < 3; ++round) {
      at += 60'000;
      laptop.exec(
          "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
          "created_at) VALUES (" +
          std::to_string(at) + ", " + std::to_string(at + 30'000) + ", 30000, 0, 0)");
      laptopAgain = timed([&] { laptopSync(); });
      desktopAgain = timed([&] { seen = desktopSync(); });
      state.PauseTiming();
      const char* laptopName[] = {"laptop_second_sync_s", "laptop_third_sync_s",
                                  "laptop_day_sync_s"};
      const char* desktopName[] = {"desktop_second_sync_s", "desktop_third_sync_s",
                                   "desktop_day_sync_s"};
      state.counters[laptopName[round]] = laptopAgain;
      state.counters[desktopName[round]] = desktopAgain;
      state.ResumeTiming();
    }

    state.PauseTiming();
    state.counters["day_sync_rows_merged"] = seen.rowsChanged;
    state.counters["laptop_first_sync_s"] = laptopSeconds;
    state.counters["desktop_first_merge_s"] = desktopSeconds;
    state.counters["changes_written"] = static_cast<double>(written.changesWritten);
    state.counters["rows_merged"] = merged.rowsChanged;
    state.counters["folder_to_database"] = folderToDatabase;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSyncOfTenYearsEach)->Iterations(1)->Unit(benchmark::kSecond);

// A new machine joins: nothing of its own, the other's ten years to merge.
void BM_NewDeviceMergesTenYears(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempHome home;
    const auto shared = markedFolder(home);
    const std::int64_t now = LocalDateTime::local(2026, 12, 16, 12).millisecondsSinceEpoch();
    Machine laptop(tenYears(home.root() / "laptop", 8 * 60), shared, "laptop-1", "laptop");
    Machine joining(emptyDatabase(home.root() / "new"), shared, "new-3", "new");
    laptop.sync(now);
    state.ResumeTiming();

    const auto started = std::chrono::steady_clock::now();
    const auto merged = joining.sync(now);
    const auto seconds = secondsSince(started);

    state.PauseTiming();
    state.counters["new_device_merge_s"] = seconds;
    state.counters["rows_merged"] = merged.rowsChanged;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NewDeviceMergesTenYears)->Iterations(1)->Unit(benchmark::kSecond);

// A year and a half of stops after the first sync: one session and one sync
// each, 150 times. The device's own files are replaced by a snapshot as they
// pile up; what is left, its size against the database's, the slowest of
// those syncs (the one that made a snapshot), the check of the own folder a
// sync makes, and a machine that joins afterwards.
void BM_OwnFilesAfter150Stops(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    testing::TempHome home;
    const auto shared = markedFolder(home);
    const auto laptopPath = tenYears(home.root() / "laptop", 8 * 60);
    std::int64_t at = LocalDateTime::local(2026, 12, 16, 12).millisecondsSinceEpoch();
    Machine laptop(laptopPath, shared, "laptop-1", "laptop");
    laptop.sync(at);
    // A desktop that follows every stop, as a second machine does.
    Machine desktop(emptyDatabase(home.root() / "desktop"), shared, "desktop-2", "desktop");
    desktop.sync(at);
    state.ResumeTiming();

    double slowest = 0;
    double desktopSlowest = 0;
    double desktopTotal = 0;
    for (int stop = 0; stop < 150; ++stop) {
      at += 3 * 3'600'000;
      laptop.connection.exec(
          "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
          "created_at) VALUES (" +
          std::to_string(at - 60'000) + ", " + std::to_string(at) + ", 60000, 0, " +
          std::to_string(at) + ")");
      const auto started = std::chrono::steady_clock::now();
      laptop.sync(at);
      slowest = std::max(slowest, secondsSince(started));
      const auto followed = std::chrono::steady_clock::now();
      desktop.sync(at);
      const auto seconds = secondsSince(followed);
      desktopSlowest = std::max(desktopSlowest, seconds);
      desktopTotal += seconds;
    }
    // What a sync does to check the own folder: list it and compare the
    // names with those kept.
    const auto checkStarted = std::chrono::steady_clock::now();
    std::size_t lost = 0;
    for (const auto& device : laptop.folder.readEveryDevice(&laptop.memory.marks)) {
      if (device.device == "laptop-1")
        lost = OwnFiles(laptop.connection).lostFrom(device.fileNames).size();
    }
    const auto checkSeconds = secondsSince(checkStarted);
    Machine joining(emptyDatabase(home.root() / "new"), shared, "new-3", "new");
    const auto joinStarted = std::chrono::steady_clock::now();
    const auto merged = joining.sync(at);
    const auto joinSeconds = secondsSince(joinStarted);

    state.PauseTiming();
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shared / "laptop-1"))
      files += SyncFolder::isChangeFileName(entry.path().filename().string()) ? 1 : 0;
    state.counters["own_files"] = static_cast<double>(files);
    state.counters["folder_to_database"] =
        static_cast<double>(sizeOf(shared / "laptop-1")) /
        static_cast<double>(std::filesystem::file_size(laptopPath));
    state.counters["slowest_stop_sync_s"] = slowest;
    state.counters["desktop_slowest_sync_s"] = desktopSlowest;
    state.counters["desktop_150_syncs_s"] = desktopTotal;
    state.counters["own_folder_check_s"] = checkSeconds;
    state.counters["files_missed"] = static_cast<double>(lost);
    state.counters["joining_merge_s"] = joinSeconds;
    state.counters["joining_rows"] = merged.rowsChanged;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OwnFilesAfter150Stops)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
