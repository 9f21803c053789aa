// CPU cost of the work done every second while tracking (one tick, idle answer
// already there) and of one checkpoint write to the settings file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "tests/fakes/fake_idle_detector.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_sleep_inhibitor.h"
#include "tests/fakes/fake_time.h"

namespace vimo {
namespace {

// Stands in for the checkpoint file where only the tick itself is measured.
class NullCheckpointStore final : public SessionCheckpointStore {
 public:
  // Each call returns a task that is already complete, so no file work enters the tick's figure.
  // read() finds nothing, which leaves the controller no checkpoint to restore.
  async::Task<void> save(SessionCheckpoint) override { return async::completedTask(); }
  async::Task<std::optional<SessionCheckpoint>> read() override {
    return async::completedTask<std::optional<SessionCheckpoint>>(std::nullopt);
  }
  async::Task<void> clear() override { return async::completedTask(); }
  [[nodiscard]] const Observable<std::optional<std::string>>& unwritable() const override {
    return _unwritable;
  }

 private:
  Observable<std::optional<std::string>> _unwritable;
};

// A real controller, database and settings file, driven by fake time and fake desktop services.
// Once constructed it is already tracking, so a benchmark only has to advance the time.
class Rig {
 public:
  // The flag changes only which store the controller receives; the file-backed one is built either
  // way and stays reachable through `checkpoints`.
  explicit Rig(bool realCheckpoints = true)
      : _folder(std::filesystem::temp_directory_path() / "vimo-tracking-bench") {
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    store = std::make_shared<KeyValueStore>(_folder / "settings.json", time);
    // A realistic settings file: the preferences besides the checkpoint.
    auto settings = std::make_shared<SharedPrefsSettingsRepository>(store);
    async::runUntilComplete(settings->seedFirstRunDefaultsIfNeeded());
    async::runUntilComplete(settings->setDailyGoal(minutes(480)));
    checkpoints = std::make_shared<SharedPrefsSessionCheckpointStore>(store);
    const auto path = _folder / "vimovimo.sqlite";
    auto database = std::make_shared<db::AppDatabase>([path] { return path; });
    auto sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    controller = std::make_shared<TrackingController>(TrackingController::Dependencies{
        std::make_shared<SaveWorkSession>(sessions),
        std::make_shared<GetTodayActiveDuration>(sessions, time),
        std::make_shared<testing::FakeIdleDetector>(), settings,
        std::make_shared<testing::FakeLocalNotification>(),
        realCheckpoints ? std::shared_ptr<SessionCheckpointStore>(checkpoints)
                        : std::make_shared<NullCheckpointStore>(),
        std::make_shared<testing::FakeSleepInhibitor>(), &time, &time});
    // onInit() leaves work pending on the main loop. It must settle before toggle(), so that
    // tracking starts from a fully loaded controller.
    controller->onInit();
    settle();
    async::runUntilComplete(controller->toggle());
  }
  // The controller is closed first, so it has stopped before its files are removed.
  ~Rig() {
    controller->close();
    std::filesystem::remove_all(_folder);
  }

  // TRUE makes each turn block until an event is ready, so waiting does not spin. The final drain
  // handles what is still queued once the controller reports itself settled.
  void settle() {
    while (!controller->isSettled()) g_main_context_iteration(nullptr, TRUE);
    async::drainMainLoop();
  }

  // The controller holds plain pointers to this object. Declared first, it is destroyed last and
  // outlives them.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9, 0)};
  std::shared_ptr<KeyValueStore> store;
  std::shared_ptr<SharedPrefsSessionCheckpointStore> checkpoints;
  std::shared_ptr<TrackingController> controller;

 private:
  std::filesystem::path _folder;
};

void BM_TickWithoutCheckpoint(benchmark::State& state) {
  Rig rig(/*realCheckpoints=*/false);
  for (auto _ : state) rig.time.advance(seconds(1));
}
// 20,000 ticks: five and a half hours from 9:00, so no midnight split interferes.
BENCHMARK(BM_TickWithoutCheckpoint)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// A checkpoint's cost is spread over ten ticks. If this shows 8 µs and the run without checkpoints
// 3 µs, one checkpoint adds roughly 50 µs.
void BM_TickAveragedWithCheckpoints(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) rig.time.advance(seconds(1));  // one tick in ten writes a checkpoint
}
// The count matches the run without checkpoints, so both cover the same stretch, 9:00 to 14:33:20.
BENCHMARK(BM_TickAveragedWithCheckpoints)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_CheckpointWrite(benchmark::State& state) {
  Rig rig;
  // Four active minutes and one idle minute fill the five between the two times. Fake time stands
  // still in the loop, so no ticks mix with the saves.
  const SessionCheckpoint checkpoint{rig.time.now(),
                                     rig.time.now() + minutes(5),
                                     minutes(4),
                                     minutes(1),
                                     std::int64_t{3},
                                     std::int64_t{12},
                                     {}};
  for (auto _ : state) async::runUntilComplete(rig.checkpoints->save(checkpoint));
}
BENCHMARK(BM_CheckpointWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vimo

BENCHMARK_MAIN();
