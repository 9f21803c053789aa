#include "app/features/statistics/presentation/stats_controller.h"

#include "app/core/async/fire_and_forget.h"

namespace vimo {

StatsController::StatsController(std::shared_ptr<GetPeriodStats> periodStats,
                                 std::shared_ptr<GetDailyActivity> dailyActivity,
                                 const Clock& clock)
    : _anchorValue(clock.now()),
      _periodStats(std::move(periodStats)),
      _dailyActivity(std::move(dailyActivity)),
      _clock(clock) {}

void StatsController::onInit() { startLoad(); }

void StatsController::startLoad() { async::startWithoutWaiting(load(), "loading statistics"); }

// Steps through the calendar start a load each without waiting for the one
// before: only the newest load stores what it read and ends `loading`, so an
// older one finishing late can neither show its period nor hide the progress.
async::Task<void> StatsController::load() {
  const auto generation = ++_loadGeneration;
  _loadingValue.set(true);
  auto result =
      co_await _periodStats->call(_periodValue.get(), _anchorValue.get(), _filterValue.get());
  if (generation != _loadGeneration) co_return;
  _stored = std::move(result);
  _publish();
  co_await _loadHeatmap(generation);
  if (generation != _loadGeneration) co_return;
  if (_tagsStale) {
    _tagsStale = false;
    auto tags = co_await _periodStats->tagsInUse();
    if (generation != _loadGeneration) co_return;
    _tagsValue.set(std::move(tags));
  }
  _loadingValue.set(false);
}

async::Task<void> StatsController::_loadHeatmap(std::uint64_t generation) {
  const auto to = _clock.now().startOfDay().addDays(1);
  const auto from = to.addDays(-kHeatmapDays);
  auto days = co_await _dailyActivity->call(from, to, _filterValue.get());
  if (generation != _loadGeneration) co_return;
  _storedDays = std::move(days);
  _publishDays();
}

void StatsController::follow(const TrackingController& tracking) {
  _tracking = &tracking;
  // Each second of the open session; a stop is followed by the load its
  // stored session starts, so the figures never dip in between.
  // The heatmap's shades move by minutes: redrawn once a minute, not every second.
  _trackingSubscriptions.push_back(tracking.elapsed().subscribe([this](Duration elapsed) {
    const bool open = _openSession().has_value();
    // Just stopped: its session is being stored, and the load that follows
    // shows it; until then the figures stay as they were.
    if (!open && _showedOpen) {
      _showedOpen = false;
      return;
    }
    _showedOpen = open;
    _publish();
    const auto minute = std::chrono::duration_cast<std::chrono::minutes>(elapsed).count();
    if (minute != _daysMinute) {
      _daysMinute = minute;
      _publishDays();
    }
  }));
}

std::optional<OpenSession> StatsController::_openSession() const {
  if (_tracking == nullptr) return std::nullopt;
  const auto since = _tracking->openSince();
  if (!since) return std::nullopt;
  return OpenSession{*since, _tracking->elapsed().get(), _tracking->currentProjectId().get(),
                     _tracking->words().get().tags};
}

void StatsController::_publish() {
  const auto open = _openSession();
  const auto& filter = _filterValue.get();
  if (_stored) _statsValue.set(withOpenSession(*_stored, open, filter));
}

void StatsController::_publishDays() {
  _heatmapValue.set(withOpenSession(_storedDays, _openSession(), _filterValue.get()));
}

void StatsController::setPeriod(StatsPeriod value) {
  if (value == _periodValue.get()) return;
  _periodValue.set(value);
  _anchorValue.set(_clock.now());
  startLoad();
}

LocalDateTime StatsController::_shift(int n) const {
  const auto a = _anchorValue.get();
  switch (_periodValue.get()) {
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
  _anchorValue.set(_shift(1));
  startLoad();
}

void StatsController::previous() {
  _anchorValue.set(_shift(-1));
  startLoad();
}

void StatsController::setFilter(StatsFilter filter) {
  _filterValue.set(std::move(filter));
  startLoad();
}

bool StatsController::canGoNext() const {
  const auto& shown = _statsValue.get();
  return shown && !(shown->end > _clock.now());
}

}  // namespace vimo
