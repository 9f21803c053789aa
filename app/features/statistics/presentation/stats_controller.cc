#include "app/features/statistics/presentation/stats_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

StatsController::StatsController(std::shared_ptr<GetPeriodStats> periodStats,
                                 std::shared_ptr<GetDailyActivity> dailyActivity,
                                 const Clock& clock)
    : anchor(clock.now()),
      _periodStats(std::move(periodStats)),
      _dailyActivity(std::move(dailyActivity)),
      _clock(clock) {}

void StatsController::onInit() { startLoad(); }

void StatsController::startLoad() { async::startWithoutWaiting(load(), "loading statistics"); }

// Steps through the calendar start a load each without waiting for the one
// before: only the newest load stores what it read and ends `loading`, so an
// older one finishing late can neither show its period nor hide the progress.
async::Task<void> StatsController::load() {
  auto self = shared_from_this();
  const auto generation = ++_loadGeneration;
  loading.set(true);
  auto result = co_await _periodStats->call(period.get(), anchor.get(), projectFilter.get());
  if (generation != _loadGeneration) co_return;
  stats.set(std::move(result));
  co_await _loadHeatmap(generation);
  if (generation != _loadGeneration) co_return;
  loading.set(false);
}

async::Task<void> StatsController::_loadHeatmap(std::uint64_t generation) {
  auto self = shared_from_this();
  const auto to = _clock.now().startOfDay().addDays(1);
  const auto from = to.addDays(-kHeatmapDays);
  auto days = co_await _dailyActivity->call(from, to, projectFilter.get());
  if (generation == _loadGeneration) heatmap.set(std::move(days));
}

void StatsController::setPeriod(StatsPeriod value) {
  if (value == period.get()) return;
  period.set(value);
  anchor.set(_clock.now());
  startLoad();
}

LocalDateTime StatsController::_shift(int n) const {
  const auto a = anchor.get();
  switch (period.get()) {
    case StatsPeriod::day:
      return a.addDays(n);
    case StatsPeriod::week:
      return a.addDays(7 * n);
    case StatsPeriod::month:
      // Into the adjacent month from any day: the day of the month is clamped.
      return a.addMonths(n);
  }
  return a;
}

void StatsController::next() {
  anchor.set(_shift(1));
  startLoad();
}

void StatsController::previous() {
  anchor.set(_shift(-1));
  startLoad();
}

void StatsController::setProjectFilter(std::optional<std::int64_t> projectId) {
  projectFilter.set(projectId);
  startLoad();
}

bool StatsController::canGoNext() const {
  const auto& shown = stats.get();
  return shown && !(shown->end > _clock.now());
}

}  // namespace vimo
