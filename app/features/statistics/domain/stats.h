#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/break_outcomes.h"

namespace vimo {

enum class StatsPeriod { day, week, month };

struct TimeBucket {
  LocalDateTime start;
  Duration total{0};
  friend bool operator==(const TimeBucket&, const TimeBucket&) = default;
};

struct PeriodStats {
  StatsPeriod period = StatsPeriod::day;
  LocalDateTime start;
  LocalDateTime end;
  std::vector<TimeBucket> buckets;
  Duration total{0};
  int sessionCount = 0;
  std::optional<TimeBucket> busiest;
  // The period's breaks, whatever the filter: a break belongs to no project.
  BreakCounts breaks;

  // A single session without active time already makes the period non-empty, because both figures
  // have to be zero.
  [[nodiscard]] bool isEmpty() const { return total == Duration(0) && sessionCount == 0; }
  friend bool operator==(const PeriodStats&, const PeriodStats&) = default;
};

// What the figures are narrowed to: one project, one tag (compared as tags
// are: "Client" is "client"), or nothing.
struct StatsFilter {
  std::optional<std::int64_t> projectId;
  std::optional<std::string> tag;

  [[nodiscard]] bool matches(const std::optional<std::int64_t>& project,
                             const std::vector<std::string>& tags) const;
  friend bool operator==(const StatsFilter&, const StatsFilter&) = default;
};

struct DayActivity {
  // The start of the day, not the time of a session.
  LocalDateTime date;
  Duration total{0};
  friend bool operator==(const DayActivity&, const DayActivity&) = default;
};

class StatsRepository {
 public:
  virtual ~StatsRepository() = default;
  // The day, week (Monday first) or month containing `anchor`.
  virtual async::Task<PeriodStats> statsFor(StatsPeriod period, LocalDateTime anchor,
                                            StatsFilter filter) = 0;
  // One entry per calendar day from the date of `from` through the last day
  // ending at or before `to`.
  virtual async::Task<std::vector<DayActivity>> dailyActivity(LocalDateTime from, LocalDateTime to,
                                                              StatsFilter filter) = 0;
  // Every tag the stored sessions carry, each once, for the filter's list.
  virtual async::Task<std::vector<std::string>> tagsInUse() = 0;
};

class GetPeriodStats {
 public:
  explicit GetPeriodStats(std::shared_ptr<StatsRepository> repository)
      : _repository(std::move(repository)) {}
  async::Task<PeriodStats> call(StatsPeriod period, LocalDateTime anchor, StatsFilter filter) {
    return _repository->statsFor(period, anchor, std::move(filter));
  }
  async::Task<std::vector<std::string>> tagsInUse() { return _repository->tagsInUse(); }

 private:
  std::shared_ptr<StatsRepository> _repository;
};

class GetDailyActivity {
 public:
  explicit GetDailyActivity(std::shared_ptr<StatsRepository> repository)
      : _repository(std::move(repository)) {}
  async::Task<std::vector<DayActivity>> call(LocalDateTime from, LocalDateTime to,
                                             StatsFilter filter) {
    return _repository->dailyActivity(from, to, std::move(filter));
  }

 private:
  std::shared_ptr<StatsRepository> _repository;
};

}  // namespace vimo
