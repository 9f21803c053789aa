#include "app/features/statistics/presentation/stats_labels.h"

#include <algorithm>
#include <cmath>

#include "app/core/l10n/date_formatter.h"

namespace vimo {

std::string StatsLabels::rangeLabel(const PeriodStats& stats, const std::string& locale) {
  switch (stats.period) {
    case StatsPeriod::day:
      return DateFormatter::pattern(stats.start, "EEEE d MMMM", locale);
    case StatsPeriod::month:
      return DateFormatter::skeleton(stats.start, "yMMMM", locale);
    case StatsPeriod::week:
      return DateFormatter::skeleton(stats.start, "MMMd", locale) + " – " +
             DateFormatter::skeleton(stats.end.addDays(-1), "MMMd", locale);
  }
  return {};
}

std::string StatsLabels::busiestLabel(const PeriodStats& stats, const std::string& locale) {
  if (!stats.busiest) return "—";
  const auto start = stats.busiest->start;
  switch (stats.period) {
    case StatsPeriod::day:
      return std::to_string(start.hour()) + "h";
    case StatsPeriod::week:
      return DateFormatter::skeleton(start, "E", locale);
    case StatsPeriod::month:
      return DateFormatter::skeleton(start, "MMMd", locale);
  }
  return "—";
}

std::vector<double> StatsLabels::barMinutes(const PeriodStats& stats) {
  std::vector<double> values;
  for (const auto& b : stats.buckets) {
    values.push_back(
        static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(b.total).count()) /
        60.0);
  }
  return values;
}

double StatsLabels::axisMaximum(const std::vector<double>& minutes) {
  const double largest = minutes.empty() ? 0.0 : *std::max_element(minutes.begin(), minutes.end());
  return largest > 0 ? largest * 1.2 : 1.0;
}

std::string StatsLabels::leftLabel(double value, double largest) {
  if (value == 0) return {};
  if (largest >= 120) return std::to_string(static_cast<long>(std::round(value / 60))) + "h";
  return std::to_string(static_cast<long>(std::round(value))) + "m";
}

std::string StatsLabels::bottomLabel(StatsPeriod period, const TimeBucket& bucket,
                                     std::size_t index, const std::string& locale) {
  switch (period) {
    case StatsPeriod::day:
      return index % 6 == 0 ? std::to_string(bucket.start.hour()) : std::string();
    case StatsPeriod::week:
      return DateFormatter::skeleton(bucket.start, "E", locale);
    case StatsPeriod::month: {
      const int day = bucket.start.day();
      return index == 0 || day % 5 == 0 ? std::to_string(day) : std::string();
    }
  }
  return {};
}

}  // namespace vimo
