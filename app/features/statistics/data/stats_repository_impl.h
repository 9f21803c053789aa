#pragma once

#include <memory>

#include "app/features/statistics/domain/stats.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

// Figures of a period, from one query of the stored sessions and one pass.
// A session counts wholly in the bucket and period in which it started.
// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class StatsRepositoryImpl final : public StatsRepository {
 public:
  // `breaks`: where break outcomes are kept; none: no break figures.
  explicit StatsRepositoryImpl(std::shared_ptr<SessionRepository> sessions,
                               std::shared_ptr<BreakOutcomes> breaks = nullptr)
      : _sessions(std::move(sessions)), _breaks(std::move(breaks)) {}

  async::Task<PeriodStats> statsFor(StatsPeriod period, LocalDateTime anchor,
                                    StatsFilter filter) override;
  async::Task<std::vector<DayActivity>> dailyActivity(LocalDateTime from, LocalDateTime to,
                                                      StatsFilter filter) override;
  async::Task<std::vector<std::string>> tagsInUse() override;

  // [start, end) of the period containing `anchor`.
  static std::pair<LocalDateTime, LocalDateTime> _range(StatsPeriod period, LocalDateTime anchor);
  static std::vector<LocalDateTime> _bucketStarts(StatsPeriod period, LocalDateTime start);

 private:
  std::shared_ptr<SessionRepository> _sessions;
  std::shared_ptr<BreakOutcomes> _breaks;
};

}  // namespace vimo
