// Storage figures on a database with ten years of realistic history:
// about 20 sessions a day (73,000 rows), 30 projects and 200 tasks.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "app/core/async/run_until_complete.h"
#include "app/features/data_management/data/data_export_service.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"

namespace vimo {
namespace {

using async::runUntilComplete;

// One shared fixture: a database file in the temp folder, filled once, with the three repositories
// opened on it. The order in the constructor matters: AppDatabase creates the schema, fill()
// writes rows over its own connection, and the repositories come last.
class History {
 public:
  // The folder name is fixed, so whatever an interrupted run left behind is removed first.
  // Otherwise fill() would add a second history on top of the old rows.
  History() : _folder(std::filesystem::temp_directory_path() / "vimo-storage-bench") {
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    const auto path = _folder / "vimovimo.sqlite";
    database = std::make_shared<db::AppDatabase>([path] { return path; });
    // fill() opens the file without OPEN_CREATE and inserts straight into the tables, so file and
    // schema must exist before it runs.
    runUntilComplete(database->customSelect("SELECT 1"));  // creates the schema
    fill(path);
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), clock);
    projects = std::make_shared<ProjectRepositoryImpl>(
        std::make_shared<ProjectLocalDataSource>(database), clock);
    tasks = std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database),
                                                 clock);
  }
  ~History() { std::filesystem::remove_all(_folder); }

  // A fixed date keeps the queried ranges the same on every run. fill() covers the 3,650 days
  // before it, 17 December 2016 to 14 December 2026, so no filled session starts on this day.
  LocalDateTime end = LocalDateTime::local(2026, 12, 15, 18);
  SystemClock clock;
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<ProjectRepositoryImpl> projects;
  std::shared_ptr<TaskRepositoryImpl> tasks;

 private:
  // Everything goes into one transaction, because SQLite would otherwise commit each of the 73,000
  // inserts separately.
  void fill(const std::filesystem::path& path) {
    SQLite::Database raw(path.string(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(raw);
    for (int p = 1; p <= 30; ++p) {
      raw.exec("INSERT INTO projects (name, created_at) VALUES ('Project " + std::to_string(p) +
               "', 0)");
    }
    // Tasks are dealt round the projects: task 29 goes to project 30, task 30 to project 1. The
    // session rows repeat this formula, which relies on ids counting from 1 in insertion order.
    for (int t = 1; t <= 200; ++t) {
      raw.exec("INSERT INTO tasks (project_id, name, created_at) VALUES (" +
               std::to_string(1 + t % 30) + ", 'Task " + std::to_string(t) + "', 0)");
    }
    SQLite::Statement insert(raw,
                             "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                             "project_id, task_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // The fixed seed and plain remainders give the same history on every run; the standard's
    // distribution classes may differ between libraries.
    std::mt19937 random(42);
    const auto firstDay = end.addDays(-3650).startOfDay();
    for (int day = 0; day < 3650; ++day) {
      auto at = firstDay.addDays(day) + std::chrono::hours(8);
      for (int s = 0; s < 20; ++s) {
        // Lengths run from 5 minutes to just under 45. A remainder of 1,200,000 gives 1,500,000
        // ms, or 25 minutes, split below into 1,350,000 active and 150,000 idle.
        const std::int64_t lengthMs = 5 * 60'000 + random() % (40 * 60'000);
        const std::int64_t start = at.millisecondsSinceEpoch();
        const int task = static_cast<int>(random() % 200) + 1;
        insert.bind(1, start);
        insert.bind(2, start + lengthMs);
        insert.bind(3, lengthMs * 9 / 10);
        insert.bind(4, lengthMs / 10);
        insert.bind(5, 1 + task % 30);
        // Sessions 0, 3, 6 and so on to 18, seven of each day's twenty, get a NULL task but keep
        // their project. The NULL must be bound explicitly, since reset() leaves the previous
        // bindings in place.
        if (s % 3 == 0) {
          insert.bind(6);
        } else {
          insert.bind(6, task);
        }
        insert.bind(7, start + lengthMs);
        insert.exec();
        insert.reset();
        // The next session starts a minute after this one ends, so none overlap. Even twenty of
        // the longest take 20 × 46 minutes, which from 8:00 ends by 23:20, before midnight.
        at = at + milliseconds(lengthMs + 60'000);
      }
    }
    transaction.commit();
  }

  std::filesystem::path _folder;
};

// The library may call a benchmark function several times while it settles on an iteration count.
// The static keeps the history from being rebuilt, and each caller fetches it before its timed
// loop.
History& history() {
  static History instance;  // built once: the benchmarks only read it, or clean up after themselves
  return instance;
}

void BM_SessionsBetweenMonth(benchmark::State& state) {
  auto& h = history();
  for (auto _ : state) {
    auto rows = runUntilComplete(h.sessions->sessionsBetween(h.end.addMonths(-1), h.end));
    benchmark::DoNotOptimize(rows);
  }
}
// Wall time is used here and below because the caller waits for the query, and waiting does not
// show in its CPU time.
BENCHMARK(BM_SessionsBetweenMonth)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SessionsBetween371Days(benchmark::State& state) {
  auto& h = history();
  std::size_t count = 0;
  for (auto _ : state) {
    // 370 whole days at 20 sessions make about 7,400 rows. The counter shows the last iteration's
    // count, not a sum.
    auto rows = runUntilComplete(h.sessions->sessionsBetween(h.end.addDays(-371), h.end));
    count = rows.size();
  }
  state.counters["rows"] = static_cast<double>(count);
}
BENCHMARK(BM_SessionsBetween371Days)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ActiveDurationForDay(benchmark::State& state) {
  auto& h = history();
  for (auto _ : state)
    benchmark::DoNotOptimize(runUntilComplete(h.sessions->activeDurationForDay(h.end)));
}
BENCHMARK(BM_ActiveDurationForDay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveSession(benchmark::State& state) {
  auto& h = history();
  const WorkSession session{std::nullopt, h.end,           h.end + minutes(25), minutes(20),
                            minutes(5),   std::int64_t{1}, std::int64_t{2}};
  for (auto _ : state) runUntilComplete(h.sessions->saveSession(session));
  // The saved rows pile up during the loop and are removed after timing ends. Matching on the
  // start time spares the history, which has no session starting at that instant.
  runUntilComplete(h.database->customStatement("DELETE FROM work_sessions WHERE started_at = ?",
                                               {h.end.millisecondsSinceEpoch()}));
}
BENCHMARK(BM_SaveSession)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DeleteProjectWithDetach(benchmark::State& state) {
  auto& h = history();
  for (auto _ : state) {
    // Creating the project and giving it every 500th session, 146 of 73,000, stays outside the
    // timing; only the deletion counts.
    state.PauseTiming();
    const auto id =
        runUntilComplete(h.projects->create({std::nullopt, "Doomed", std::nullopt, false}));
    runUntilComplete(h.database->customStatement(
        "UPDATE work_sessions SET project_id = ? WHERE id % 500 = 0", {id}));
    state.ResumeTiming();
    runUntilComplete(h.projects->delete_(id));
  }
}
// The count is fixed because the library would otherwise choose it from timed work alone, however
// long the paused setup takes.
BENCHMARK(BM_DeleteProjectWithDetach)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_MonthStatsPlusHeatmap(benchmark::State& state) {
  auto& h = history();
  StatsRepositoryImpl stats(h.sessions);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        runUntilComplete(stats.statsFor(StatsPeriod::month, h.end, StatsFilter{})));
    // Midnight after the last day, so that day is covered whole; 371 days are 53 full weeks.
    const auto to = h.end.startOfDay().addDays(1);
    benchmark::DoNotOptimize(
        runUntilComplete(stats.dailyActivity(to.addDays(-371), to, StatsFilter{})));
  }
}
BENCHMARK(BM_MonthStatsPlusHeatmap)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 sessions: the ten-year history plus 27,000 more.
History& bigHistory() {
  // The extra rows stay in the shared history, so they may be added only once. Benchmarks that
  // expect 73,000 rows must be registered before the exports.
  static bool grown = false;
  auto& h = history();
  if (!grown) {
    grown = true;
    runUntilComplete(h.database->customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, task_id, "
        "created_at) SELECT started_at + 1, ended_at, active_ms, idle_ms, project_id, task_id, "
        "created_at FROM work_sessions LIMIT 27000"));
  }
  return h;
}

// The export method is a template argument, so both formats share one body; another needs the same
// signature.
template <async::Task<std::string> (DataExportService::*Export)()>
void BM_Export100k(benchmark::State& state) {
  auto& h = bigHistory();
  DataExportService exports(h.sessions, h.projects, h.tasks, h.clock);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = runUntilComplete((exports.*Export)()).size();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK_TEMPLATE(BM_Export100k, &DataExportService::exportCsv)
    ->Name("BM_ExportCsv100k")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_TEMPLATE(BM_Export100k, &DataExportService::exportJson)
    ->Name("BM_ExportJson100k")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The job itself does nothing, so this is the bare cost of handing work to the database and
// getting the answer back, a floor for the other figures.
void BM_WorkerRoundTrip(benchmark::State& state) {
  auto& h = history();
  for (auto _ : state) runUntilComplete(h.database->run([](db::SqlSession&) { return 0; }));
}
BENCHMARK(BM_WorkerRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
