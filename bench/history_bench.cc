// Opening the history at a busy day: 200 stored sessions, read from a real
// SQLite file and laid out in the real screen (offscreen window, so the
// figure is the program's work, not the X server's).
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>
#include <gtkmm/offscreenwindow.h>

#include <filesystem>

#include "app/core/async/run_until_complete.h"
#include "app/core/theme/app_theme.h"
#include "app/features/history/data/session_history_repository_impl.h"
#include "app/features/history/presentation/history_page.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/support/temp_home.h"
#include "tests/support/tracking_controller_factory.h"

namespace vimo {
namespace {

// Writes the sessions to a database file first, then builds the controllers that read it, wired to
// a fake clock. A benchmark that makes one pays for this before its timed loop.
class BusyDay {
 public:
  BusyDay() {
    const auto path = home.root() / "vimovimo.sqlite";
    database = std::make_shared<db::AppDatabase>([path] { return path; });
    async::runUntilComplete(database->customSelect("SELECT 1"));  // creates the schema
    {
      // A second connection writes the rows directly, without going through the repositories. It
      // is opened without the flag that creates a file, so the schema has to be there already. The
      // block closes it before the repositories are made.
      SQLite::Database raw(path.string(), SQLite::OPEN_READWRITE);
      // One commit for all the rows, instead of one for each insert.
      SQLite::Transaction transaction(raw);
      // The first project and the first task of a new database get id 1, which the session insert
      // below relies on.
      raw.exec("INSERT INTO projects (name, created_at) VALUES ('Écriture', 0)");
      raw.exec("INSERT INTO tasks (project_id, name, created_at) VALUES (1, 'Relecture', 0)");
      SQLite::Statement insert(raw,
                               "INSERT INTO work_sessions (started_at, ended_at, active_ms, "
                               "idle_ms, project_id, task_id, created_at) VALUES (?, ?, ?, ?, 1, "
                               "1, 0)");
      // From 00:30 in steps of 6 minutes, the 200th session starts 1194 minutes later, at 20:24,
      // and ends at 20:29. All of them fall on the same day.
      auto at = day.startOfDay() + std::chrono::minutes(30);
      for (int s = 0; s < 200; ++s) {  // 200 sessions of 5 minutes, a minute apart
        const auto start = at.millisecondsSinceEpoch();
        insert.bind(1, start);
        // 300,000 ms is the whole session: 280,000 active and 20,000 idle.
        insert.bind(2, start + 300'000);
        insert.bind(3, std::int64_t{280'000});
        insert.bind(4, std::int64_t{20'000});
        insert.exec();
        // A statement has to be reset before it can run again. The old values stay bound, and the
        // next round overwrites all four.
        insert.reset();
        at = at + std::chrono::minutes(6);
      }
      transaction.commit();
    }
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    tracking = testing::makeTrackingController(sessions, home.root(), time);
    tracking->onInit();
    controller = std::make_shared<HistoryController>(HistoryController::Dependencies{
        std::make_shared<SessionHistoryRepositoryImpl>(database, time),
        std::make_shared<ProjectRepositoryImpl>(std::make_shared<ProjectLocalDataSource>(database),
                                                time),
        std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time),
        tracking,
        std::make_shared<StoredSessionsFeed>(),
        &time,
        {}});
    controller->onInit();
  }
  // Closes the tracking while the members it was built on are still alive.
  ~BusyDay() { tracking->close(); }

  // Declared first and so destroyed last: the folder outlasts the database that has its file in
  // it.
  testing::TempHome home;
  LocalDateTime day = LocalDateTime::local(2026, 12, 14, 12);
  // Evening of the day after the busy one, so all its sessions lie in the past. The controller
  // keeps a pointer to this clock, which is therefore declared before it.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 18)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<TrackingController> tracking;
  std::shared_ptr<HistoryController> controller;
};

// The read alone, through a repository of its own, with no controller or page involved.
void BM_HistoryReadBusyDay(benchmark::State& state) {
  BusyDay busy;
  std::size_t rows = 0;
  auto repository = std::make_shared<SessionHistoryRepositoryImpl>(busy.database, busy.time);
  for (auto _ : state) {
    const auto from = busy.day.startOfDay();
    rows = async::runUntilComplete(
               repository->entriesStartedBetween(from, from.addDays(1).startOfDay()))
               .size();
  }
  // The count from the last round, shown beside the time: 200 when the whole day was read.
  state.counters["sessions"] = static_cast<double>(rows);
}
// Wall time, because the main thread mostly waits here while the database worker reads; its CPU
// time would leave that work out.
BENCHMARK(BM_HistoryReadBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the press to the first frame: the day read, the page built, laid out
// and painted with its first screenful of rows (the rest follow in idle
// batches, measured below).
void BM_HistoryOpenBusyDay(benchmark::State& state) {
  BusyDay busy;
  // The rows are measured with the program's own style, which affects their layout and painting.
  AppTheme::apply(Gdk::Screen::get_default());
  const AppLocalizations texts;
  for (auto _ : state) {
    state.PauseTiming();  // another day first, so the busy one is a change
    busy.controller->showDay(busy.day.addDays(-1));
    async::runUntilComplete(busy.controller->load());
    state.ResumeTiming();
    // Timing starts with the change of day, so the read counts as well as the page.
    busy.controller->showDay(busy.day);
    async::runUntilComplete(busy.controller->load());
    Gtk::OffscreenWindow window;
    HistoryPage page(busy.controller, texts, [] {}, {});
    window.set_default_size(440, 720);
    window.add(page.widget());
    window.show_all();
    // Layout and paint now, as the frame clock would before any idle batch.
    window.get_window()->process_updates(true);
    // A page with fewer rows would give a flattering figure, so the run is marked as failed
    // instead.
    if (busy.controller->entries().get().size() != 200) state.SkipWithError("the day was not read");
    state.PauseTiming();
    // The page leaves the window, and the idle batches still waiting are run off untimed. Left in
    // the queue, they would be charged to the next round.
    window.remove();
    while (gtk_events_pending()) gtk_main_iteration();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryOpenBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// Until all 200 rows are built, laid out and painted.
void BM_HistoryAllRowsOfBusyDay(benchmark::State& state) {
  BusyDay busy;
  AppTheme::apply(Gdk::Screen::get_default());
  const AppLocalizations texts;
  // Read once, before the loop: the figure is for building and showing the page, not for the
  // database.
  busy.controller->showDay(busy.day);
  async::runUntilComplete(busy.controller->load());
  for (auto _ : state) {
    Gtk::OffscreenWindow window;
    HistoryPage page(busy.controller, texts, [] {}, {});
    window.set_default_size(440, 720);
    window.add(page.widget());
    // The loop below handles events until none are pending, which is how the idle batches come
    // into the measured time.
    window.show_all();
    while (gtk_events_pending()) gtk_main_iteration();
    state.PauseTiming();
    window.remove();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HistoryAllRowsOfBusyDay)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten years of work: 73,000 sessions (20 a day), most with a note, a third
// with tags, over six projects. The search reads and matches them on the
// database worker; the figure is the time to the answer.
void BM_HistorySearchTenYears(benchmark::State& state) {
  testing::TempHome home;
  const auto path = home.root() / "vimovimo.sqlite";
  auto database = std::make_shared<db::AppDatabase>([path] { return path; });
  async::runUntilComplete(database->customSelect("SELECT 1"));
  {
    SQLite::Database raw(path.string(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(raw);
    // These projects get the ids 1 to 6, matching 1 + s % 6 below.
    for (int p = 0; p < 6; ++p)
      raw.exec("INSERT INTO projects (name, created_at) VALUES ('Project " + std::to_string(p) +
               "', 0)");
    SQLite::Statement insert(raw,
                             "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, "
                             "project_id, note, tags, created_at) VALUES (?, ?, 1500000, 0, ?, ?, "
                             "?, 0)");
    const char* notes[] = {"Review with the team", "Fix the checkout page", "",
                           "Call with the designer", "Write the weekly report"};
    const auto first = LocalDateTime::local(2017, 1, 2, 8).millisecondsSinceEpoch();
    for (int s = 0; s < 73'000; ++s) {
      // 4,320,000 ms is 72 minutes, and 20 of those make 24 hours, so sessions run around the
      // clock for 3650 days. The product passes 300 billion, hence the 64-bit type before the
      // multiplication.
      const std::int64_t start = first + std::int64_t{s} * 4'320'000;  // 20 a day
      insert.bind(1, start);
      // 25 minutes, the same as the active time written in the SQL.
      insert.bind(2, start + 1'500'000);
      insert.bind(3, std::int64_t{1 + s % 6});
      // Notes repeat every 5 sessions and tags every 3, so the pairs repeat every 15. Session 3
      // gets "Call with the designer", both tags and project 4.
      insert.bind(4, std::string(notes[s % 5]));
      insert.bind(5, std::string(s % 3 == 0 ? R"(["client","call"])" : ""));
      insert.exec();
      insert.reset();
    }
    transaction.commit();
  }
  // Four days after the last session, which starts on 31 December 2026.
  testing::FakeTime time{LocalDateTime::local(2027, 1, 4, 18)};
  auto sessions = std::make_shared<SessionRepositoryImpl>(
      std::make_shared<SessionLocalDataSource>(database), time);
  auto tracking = testing::makeTrackingController(sessions, home.root(), time);
  auto controller = std::make_shared<HistoryController>(HistoryController::Dependencies{
      std::make_shared<SessionHistoryRepositoryImpl>(database, time),
      std::make_shared<ProjectRepositoryImpl>(std::make_shared<ProjectLocalDataSource>(database),
                                              time),
      std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time),
      tracking,
      std::make_shared<StoredSessionsFeed>(),
      &time,
      {}});
  // Arg(0) searches for a word of the notes, Arg(1) for a tag together with a word. The label set
  // below tells the two apart in the results.
  const std::string query = state.range(0) == 0 ? "designer" : "#client call";
  std::size_t found = 0;
  for (auto _ : state) found = async::runUntilComplete(controller->search(query)).count;
  state.SetLabel(query);
  state.counters["matches"] = static_cast<double>(found);
}
BENCHMARK(BM_HistorySearchTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vimo

// Written out instead of BENCHMARK_MAIN() because GTK must be ready before a benchmark makes a
// widget. GTK takes its own options out of argv first, and the benchmark library then reads what
// is left.
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  // gtk_init() starts only the C library; this registers the C++ wrapper types that gtkmm needs.
  Gtk::Main::init_gtkmm_internals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
