/*
 * Turns a period's figures into the title, the busiest-slot text and the chart's numbers and
 * labels. The chart takes its bar heights from barMinutes and hands them to axis, whose step and
 * top place the grid lines and pick the unit that axisLabel writes. No state is kept here between
 * calls.
 */
#include "app/features/statistics/presentation/stats_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/l10n/date_formatter.h"

namespace vimo {

std::string StatsLabels::rangeLabel(const PeriodStats& stats, const std::string& locale) {
  switch (stats.period) {
    // Every title in the locale's own way for the same fields: a day with
    // its weekday, a week by its first and last day, a month with its year.
    case StatsPeriod::day:
      return DateFormatter::skeleton(stats.start, "MMMMEEEEd", locale);
    case StatsPeriod::month:
      return DateFormatter::skeleton(stats.start, "yMMMM", locale);
    case StatsPeriod::week:
      // The period's end is exclusive, so a week from the 1st with its end on the 8th reads as the
      // 1st to the 7th.
      return DateFormatter::skeleton(stats.start, "MMMd", locale) + " – " +
             DateFormatter::skeleton(stats.end.addDays(-1), "MMMd", locale);
  }
  return {};
}

std::string StatsLabels::busiestLabel(const PeriodStats& stats, const std::string& locale) {
  if (!stats.busiest) return "—";
  const auto start = stats.busiest->start;
  switch (stats.period) {
    case StatsPeriod::day: {
      // An hour of the day, read as one: "14:00–15:00".
      char text[16];
      // The remainder turns the hour after 23:00 into 00:00.
      std::snprintf(text, sizeof text, "%02d:00–%02d:00", start.hour(), (start.hour() + 1) % 24);
      return text;
    }
    case StatsPeriod::week:
      return DateFormatter::skeleton(start, "E", locale);
    case StatsPeriod::month:
      return DateFormatter::skeleton(start, "MMMd", locale);
  }
  return "—";
}

std::vector<double> StatsLabels::barMinutes(const PeriodStats& stats) {
  std::vector<double> values;
  // Counted in seconds first, so part minutes survive: 90 s gives 1.5.
  for (const auto& b : stats.buckets) {
    values.push_back(
        static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(b.total).count()) /
        60.0);
  }
  return values;
}

// A largest bar of 50 minutes passes over step 10, which reaches 40, and takes step 15 with four
// lines and a top of 60. Beyond 1920 minutes the step stays at 480 and the number of lines grows.
StatsLabels::Axis StatsLabels::axis(const std::vector<double>& minutes) {
  static constexpr double kRoundSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 240, 480};
  static constexpr double kMostLines = 4;
  const double largest = minutes.empty() ? 0.0 : *std::max_element(minutes.begin(), minutes.end());
  double step = kRoundSteps[std::size(kRoundSteps) - 1];
  for (const double candidate : kRoundSteps) {
    if (largest <= candidate * kMostLines) {
      step = candidate;
      break;
    }
  }
  // At least one line, so the top is never zero and the chart can divide by it even when all the
  // bars are empty.
  const double lines = std::max(1.0, std::ceil(largest / step));
  return {step, lines * step};
}

std::string StatsLabels::axisLabel(double minutes, const Axis& axis) {
  if (axis.step >= 60) return std::to_string(std::lround(minutes / 60)) + "h";
  return std::to_string(std::lround(minutes)) + "m";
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
