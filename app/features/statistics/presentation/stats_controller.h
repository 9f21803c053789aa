#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "app/core/state/lifecycle.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/statistics/domain/open_session_stats.h"
#include "app/features/statistics/domain/stats.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// What the statistics screen shows: one period's figures and the heatmap of
// the 371 days ending today, optionally narrowed to one project.
class StatsController : public Lifecycle {
 public:
  static constexpr int kHeatmapDays = 371;

  StatsController(std::shared_ptr<GetPeriodStats> periodStats,
                  std::shared_ptr<GetDailyActivity> dailyActivity, const Clock& clock);

  [[nodiscard]] const Observable<StatsPeriod>& period() const { return _periodValue; }
  [[nodiscard]] const Observable<LocalDateTime>& anchor() const { return _anchorValue; }
  [[nodiscard]] const Observable<std::optional<PeriodStats>>& stats() const { return _statsValue; }
  [[nodiscard]] const Observable<bool>& loading() const { return _loadingValue; }
  [[nodiscard]] const Observable<StatsFilter>& filter() const { return _filterValue; }
  // The tags the filter offers: every tag the stored sessions carry.
  [[nodiscard]] const Observable<std::vector<std::string>>& tags() const { return _tagsValue; }
  [[nodiscard]] const Observable<std::vector<DayActivity>>& heatmap() const {
    return _heatmapValue;
  }

  async::Task<void> load();
  void setPeriod(StatsPeriod value);
  void next();
  void previous();
  void setFilter(StatsFilter filter);
  // Only once the period shown has completely passed.
  [[nodiscard]] bool canGoNext() const;

  void onInit() override;
  // Loads again whenever stored sessions change by hand (the history screen).
  void follow(StoredSessionsFeed& feed) {
    _storedSessions = feed.subscribe([this] {
      _tagsStale = true;
      startLoad();
    });
  }

  // Counts the session being tracked as it runs, as TODAY does.
  void follow(const TrackingController& tracking);

  [[nodiscard]] LocalDateTime _shift(int n) const;

 private:
  Observable<StatsPeriod> _periodValue{StatsPeriod::day};
  Observable<LocalDateTime> _anchorValue;
  Observable<std::optional<PeriodStats>> _statsValue;
  Observable<bool> _loadingValue{false};
  Observable<StatsFilter> _filterValue;
  Observable<std::vector<std::string>> _tagsValue;
  // Read again only once sessions changed: a period's step needs none.
  bool _tagsStale = true;
  Observable<std::vector<DayActivity>> _heatmapValue;
  async::Task<void> _loadHeatmap(std::uint64_t generation);
  void startLoad();
  // The stored figures with the open session added, as shown.
  void _publish();
  void _publishDays();
  std::int64_t _daysMinute = -1;
  bool _showedOpen = false;
  [[nodiscard]] std::optional<OpenSession> _openSession() const;
  std::optional<PeriodStats> _stored;
  std::vector<DayActivity> _storedDays;
  const TrackingController* _tracking = nullptr;
  std::vector<Subscription> _trackingSubscriptions;

  std::shared_ptr<GetPeriodStats> _periodStats;
  std::shared_ptr<GetDailyActivity> _dailyActivity;
  const Clock& _clock;
  std::uint64_t _loadGeneration = 0;  // of the newest load started
  std::optional<Subscription> _storedSessions;
};

}  // namespace vimo
