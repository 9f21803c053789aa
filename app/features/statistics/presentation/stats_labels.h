#pragma once

#include <string>
#include <vector>

#include "app/features/statistics/domain/stats.h"

namespace vimo {

// The texts of the statistics screen, as pure functions of the figures.
struct StatsLabels {
  static std::string rangeLabel(const PeriodStats& stats, const std::string& locale);
  static std::string busiestLabel(const PeriodStats& stats, const std::string& locale);
  // The chart's vertical axis, in minutes: grid lines at every `step` up to
  // `top`. The step is a round one (1, 2, 5, 10, 15, 30 min, 1, 2, 4, 8 h)
  // and the smallest that fits the largest bar in four lines at most, so the
  // labels are round, distinct and few.
  struct Axis {
    double step = 1;
    double top = 1;
    friend bool operator==(const Axis&, const Axis&) = default;
  };
  static Axis axis(const std::vector<double>& minutes);
  // "15m", "2h": minutes while the step is under an hour, hours from there.
  static std::string axisLabel(double minutes, const Axis& axis);
  // Empty where a bar carries no label.
  static std::string bottomLabel(StatsPeriod period, const TimeBucket& bucket, std::size_t index,
                                 const std::string& locale);
  static std::vector<double> barMinutes(const PeriodStats& stats);
};

}  // namespace vimo
