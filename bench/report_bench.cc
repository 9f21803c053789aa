// Reports of long periods, as the dialog saves them: read from a real SQLite
// file, built, rendered and written on the database worker, while the main
// loop beats every 10 ms. Prints the time per report and the main loop's
// longest stall. A year is 7,300 sessions (20 a day), on ten projects of
// three tasks, half of them with a rate.
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/core/async/run_until_complete.h"
#include "app/features/reports/presentation/report_controller.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/main_loop_heartbeat.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// Fills a database with the given number of years and sets up a controller whose file dialog
// answers with a fixed path. Everything is written before the timed loop begins.
class Years {
 public:
  explicit Years(int years) {
    const auto path = home.root() / "data" / "vimovimo.sqlite";
    // SQLite creates a missing file but not a missing folder.
    std::filesystem::create_directories(path.parent_path());
    database = std::make_shared<db::AppDatabase>([path] { return path; });
    async::runUntilComplete(database->customSelect("SELECT 1"));  // creates the schema
    store = std::make_shared<ReportStore>(*database);
    {
      SQLite::Database raw(path.string(), SQLite::OPEN_READWRITE);
      SQLite::Transaction transaction(raw);
      // Ids follow the order of insertion: projects 1 to 10, and tasks 1 to 3 for project 1, 4 to
      // 6 for project 2, and so on. The session rows compute their task id from this.
      for (int p = 1; p <= 10; ++p) {
        raw.exec("INSERT INTO projects (name, created_at) VALUES ('Client " + std::to_string(p) +
                 "', 0)");
        for (int t = 1; t <= 3; ++t) {
          raw.exec("INSERT INTO tasks (project_id, name, created_at) VALUES (" + std::to_string(p) +
                   ", 'Task " + std::to_string(t) + "', 0)");
        }
      }
      SQLite::Statement insert(raw,
                               "INSERT INTO work_sessions (started_at, ended_at, active_ms, "
                               "idle_ms, project_id, task_id, created_at) VALUES (?, ?, ?, 30000, "
                               "?, ?, 0)");
      auto day = first;
      for (int d = 0; d < 365 * years; ++d, day = day.addDays(1)) {
        for (int s = 0; s < 20; ++s) {
          // From 8:00 every 25 minutes, the last at 15:55.
          const auto start = (day + minutes(8 * 60 + 25 * s)).millisecondsSinceEpoch();
          // Varied lengths that never overlap: the longest is s = 18, with 600,000 + 666,000 ms,
          // about 21 minutes, and 30 s idle on top.
          const std::int64_t active = 600'000 + (s * 37'000) % 700'000;
          // Each day has two sessions for every project, and the order shifts by one from day to
          // day.
          const int project = 1 + (d + s) % 10;
          insert.bind(1, start);
          insert.bind(2, start + active + 30'000);
          insert.bind(3, active);
          insert.bind(4, project);
          if (s % 3 == 0) {
            // Binds null: a session with a project but no task, 7 out of 20. It has to be said
            // each time, since reset() keeps the task bound in the round before.
            insert.bind(5);
          } else {
            // s % 3 is 1 or 2 here. For project 4 and a remainder of 2 this gives 9 + 1 + 2 = 12,
            // the last of its tasks 10 to 12.
            insert.bind(5, (project - 1) * 3 + 1 + s % 3);
          }
          insert.exec();
          insert.reset();
        }
      }
      transaction.commit();
    }
    // Projects 1, 3, 5, 7 and 9 get rates from 8500 to 12500; the even ones stay without.
    for (std::int64_t p = 1; p <= 10; p += 2) {
      async::runUntilComplete(
          store->setRate({RateTarget::Kind::project, p}, HourlyRate{8000 + p * 500, "EUR"}));
    }
    controller = std::make_shared<ReportController>(store, dialogs, time, "fr_FR.UTF-8");
    // Beside the data folder, not in it: a report never goes there.
    dialogs->path = (home.root() / "report").string();
  }

  ReportOptions options(int years, ReportGrouping grouping) const {
    ReportOptions chosen;
    // The last day is 365 * years - 1 days after the first, just as d ends in the loop that wrote
    // the sessions. For one year that is 4 January 2016 to 2 January 2017.
    chosen.period = ReportPeriod::days(first, first.addDays(365 * years - 1));
    chosen.grouping = grouping;
    chosen.rounding = {15, RoundingDirection::up, RoundingGranularity::session};
    return chosen;
  }

  // Declared first and so destroyed last, after the database and the store that work in it.
  testing::TempHome home;
  LocalDateTime first = LocalDateTime::local(2016, 1, 4);
  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 12)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<ReportStore> store;
  std::shared_ptr<testing::ScriptedDialogs> dialogs = std::make_shared<testing::ScriptedDialogs>();
  std::shared_ptr<ReportController> controller;
};

// Saves the same report again and again to the same path. Filling the database happens before the
// loop and is not timed.
void saveReport(benchmark::State& state, int years, ReportGrouping grouping, ReportFormat format) {
  Years data(years);
  const auto options = data.options(years, grouping);
  gint64 longestStall = 0;
  for (auto _ : state) {
    // A new heartbeat for each round, so that a stall is measured during a save and not between
    // two.
    testing::MainLoopHeartbeat heart;
    const auto outcome = async::runUntilComplete(
        data.controller->save(options, format, AppLocalizations()), std::chrono::seconds(60));
    heart.stop();
    // Ends the benchmark with the reason. The return also skips the counters, which need the
    // written file.
    if (outcome.kind != ReportController::SaveOutcome::Kind::saved) {
      state.SkipWithError(outcome.detail.c_str());
      return;
    }
    // The worst gap over all rounds, not an average: a single long freeze is what a user would
    // notice.
    longestStall = std::max(longestStall, heart.longestGap());
  }
  state.counters["sessions"] = 7300.0 * years;
  state.counters["file_KiB"] =
      static_cast<double>(std::filesystem::file_size(*data.dialogs->path)) / 1024;
  // The gap is divided by 1000 to give the milliseconds in the counter's name.
  state.counters["loop_stall_ms"] = static_cast<double>(longestStall) / 1000;
}

void BM_YearToPdfByProjectAndTask(benchmark::State& state) {
  saveReport(state, 1, ReportGrouping::projectTask, ReportFormat::pdf);
}
void BM_YearToPdfByProjectAndDay(benchmark::State& state) {
  saveReport(state, 1, ReportGrouping::projectDay, ReportFormat::pdf);
}
void BM_TenYearsToCsvByProjectAndDay(benchmark::State& state) {
  saveReport(state, 10, ReportGrouping::projectDay, ReportFormat::csv);
}
void BM_TenYearsToCsvByProjectAndTask(benchmark::State& state) {
  saveReport(state, 10, ReportGrouping::projectTask, ReportFormat::csv);
}

// Wall time again matters here: the report is made on the worker, while the main thread only keeps
// its loop running.
BENCHMARK(BM_YearToPdfByProjectAndTask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_YearToPdfByProjectAndDay)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenYearsToCsvByProjectAndTask)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TenYearsToCsvByProjectAndDay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
