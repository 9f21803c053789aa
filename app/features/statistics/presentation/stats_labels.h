#pragma once

#include <string>
#include <vector>

#include "app/features/statistics/domain/stats.h"

namespace vimo {

// The texts of the statistics screen, as pure functions of the figures.
struct StatsLabels {
  static std::string rangeLabel(const PeriodStats& stats, const std::string& locale);
  static std::string busiestLabel(const PeriodStats& stats, const std::string& locale);
  // The chart's vertical axis: its top, and the labelled grid values.
  static double axisMaximum(const std::vector<double>& minutes);
  static std::string leftLabel(double value, double largest);
  // Empty where a bar carries no label.
  static std::string bottomLabel(StatsPeriod period, const TimeBucket& bucket, std::size_t index,
                                 const std::string& locale);
  static std::vector<double> barMinutes(const PeriodStats& stats);
};

}  // namespace vimo
