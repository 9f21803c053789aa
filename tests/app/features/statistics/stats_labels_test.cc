#include "app/features/statistics/presentation/stats_labels.h"

#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/statistics/presentation/stats_widgets.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using L = LocalDateTime;

PeriodStats dayWith(int hour, Duration active) {
  PeriodStats stats;
  stats.period = StatsPeriod::day;
  stats.start = L::local(2026, 12, 15);
  stats.end = L::local(2026, 12, 16);
  for (const auto& start : StatsRepositoryImpl::_bucketStarts(StatsPeriod::day, stats.start)) {
    stats.buckets.push_back({start, start.hour() == hour ? active : Duration(0)});
  }
  stats.busiest = stats.buckets[hour];
  return stats;
}

TEST(StatsLabelsTest, AxisFollowsTheLargestBar) {
  struct Case {
    Duration largest;
    double top;
    std::string half;
    std::string full;
  };
  for (const auto& c :
       {Case{minutes(90), 108, "54m", "108m"}, Case{minutes(150), 180, "2h", "3h"}}) {
    const auto minutesPerBar = StatsLabels::barMinutes(dayWith(14, c.largest));
    const double largest = *std::max_element(minutesPerBar.begin(), minutesPerBar.end());
    EXPECT_DOUBLE_EQ(StatsLabels::axisMaximum(minutesPerBar), c.top);
    EXPECT_EQ(StatsLabels::leftLabel(c.top / 2, largest), c.half);
    EXPECT_EQ(StatsLabels::leftLabel(c.top, largest), c.full);
    EXPECT_EQ(StatsLabels::leftLabel(0, largest), "");
  }
  EXPECT_DOUBLE_EQ(StatsLabels::axisMaximum(std::vector<double>(24, 0.0)), 1.0);
}

TEST(StatsLabelsTest, RangeBusiestAndBottomLabelsInBothLanguages) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto day = dayWith(14, minutes(90));
  EXPECT_EQ(StatsLabels::busiestLabel(day, "en"), "14h");
  EXPECT_EQ(StatsLabels::rangeLabel(day, "en"), "Tuesday 15 December");
  EXPECT_EQ(StatsLabels::rangeLabel(day, "fr"), "mardi 15 décembre");
  day.busiest.reset();
  EXPECT_EQ(StatsLabels::busiestLabel(day, "fr"), "—");

  PeriodStats week;
  week.period = StatsPeriod::week;
  week.start = L::local(2026, 12, 14);
  week.end = L::local(2026, 12, 21);
  EXPECT_EQ(StatsLabels::rangeLabel(week, "en"), "Dec 14 – Dec 20");
  EXPECT_EQ(StatsLabels::bottomLabel(StatsPeriod::week, {week.start, Duration(0)}, 0, "en"), "Mon");

  PeriodStats month;
  month.period = StatsPeriod::month;
  month.start = L::local(2026, 12, 1);
  EXPECT_EQ(StatsLabels::rangeLabel(month, "en"), "December 2026");
  std::vector<std::string> labels;
  for (int d = 1; d <= 31; ++d) {
    labels.push_back(StatsLabels::bottomLabel(StatsPeriod::month,
                                              {L::local(2026, 12, d), Duration(0)}, d - 1, "en"));
  }
  labels.erase(std::remove(labels.begin(), labels.end(), ""), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"1", "5", "10", "15", "20", "25", "30"}));
  EXPECT_EQ(StatsLabels::bottomLabel(StatsPeriod::day, day.buckets[12], 12, "en"), "12");
  EXPECT_EQ(StatsLabels::bottomLabel(StatsPeriod::day, day.buckets[13], 13, "en"), "");
}

TEST(HeatmapColorTest, WeightsByShareOfTheLargestDay) {
  const auto largest = minutes(100);
  EXPECT_EQ(heatmapColor(Duration(0), largest), 0xFF1E1E22u);
  EXPECT_EQ(heatmapColor(minutes(5), Duration(0)), 0xFF1E1E22u);
  EXPECT_EQ(heatmapColor(largest, largest), 0xFFFFFFFFu);
  // A fifth of the largest: weight 0.3 between the base grey and white.
  EXPECT_EQ(heatmapColor(minutes(20), largest), 0xFF626264u);
  EXPECT_EQ(heatmapColor(minutes(25), largest), 0xFF8F8F91u) << "a quarter: 0.5";
  EXPECT_EQ(heatmapColor(minutes(74), largest), heatmapColor(minutes(50), largest));
}

}  // namespace
}  // namespace vimo
