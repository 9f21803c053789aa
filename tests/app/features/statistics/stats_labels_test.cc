/*
 * Checks the texts, axis and colours that turn statistics into a chart. dayWith builds a day whose
 * time sits in one hour, barMinutes turns its buckets into bar heights, axis picks a step and a
 * top from them, and axisLabel writes the text of a line. The other tests give the label functions
 * and heatmapColor fixed inputs and compare exact results.
 */
#include "app/features/statistics/presentation/stats_labels.h"

#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/statistics/presentation/stats_widgets.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using L = LocalDateTime;
using std::chrono::hours;

// The buckets come from the repository's own _bucketStarts, so the labels are tested on the hours
// it produces. hour also indexes the buckets, so it must be between 0 and 23.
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

// The axis reads as numbers: round steps, labels distinct, increasing and
// round, the largest bar inside, at most four lines, and no line to spare.
TEST(StatsLabelsTest, TheAxisTakesRoundStepsForAnyLargestBar) {
  const std::vector<double> roundSteps = {1, 2, 5, 10, 15, 30, 60, 120, 240, 480};
  struct Case {
    Duration largest;
    StatsLabels::Axis axis;
    std::vector<std::string> labels;
  };
  // The smallest round step that needs at most four lines wins: for 39 minutes, step 5 would take
  // eight lines and step 10 takes four, up to 40. For 66, step 15 would take five, so it is 30
  // with a top of 90.
  const Case cases[] = {
      {Duration(0), {1, 1}, {"1m"}},
      {seconds(30), {1, 1}, {"1m"}},
      {seconds(59), {1, 1}, {"1m"}},
      {minutes(1), {1, 1}, {"1m"}},
      {seconds(90), {1, 2}, {"1m", "2m"}},
      {minutes(39), {10, 40}, {"10m", "20m", "30m", "40m"}},
      {minutes(66), {30, 90}, {"30m", "60m", "90m"}},
      {minutes(79), {30, 90}, {"30m", "60m", "90m"}},
      {minutes(150), {60, 180}, {"1h", "2h", "3h"}},
      {minutes(450), {120, 480}, {"2h", "4h", "6h", "8h"}},
      {hours(24), {480, 1440}, {"8h", "16h", "24h"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.largest.count());
    const auto minutesPerBar = StatsLabels::barMinutes(dayWith(14, c.largest));
    const auto axis = StatsLabels::axis(minutesPerBar);
    EXPECT_EQ(axis, c.axis);
    std::vector<std::string> labels;
    for (double v = axis.step; v <= axis.top; v += axis.step) {
      // The unit depends on the axis, not on the value: 60 reads 60m with step 30 and 1h with step
      // 60.
      labels.push_back(StatsLabels::axisLabel(v, axis));
    }
    EXPECT_EQ(labels, c.labels);
  }
  // Every largest bar from a second to a day, a second apart at first.
  for (std::int64_t s = 1; s <= 24 * 3600; s += s < 7200 ? 1 : 61) {
    const double largest = static_cast<double>(s) / 60.0;
    const auto axis = StatsLabels::axis({largest});
    ASSERT_NE(std::find(roundSteps.begin(), roundSteps.end(), axis.step), roundSteps.end()) << s;
    ASSERT_GE(axis.top, largest) << s;
    // The line below the top must lie under the bar's end: with step 10, a bar of exactly 40 may
    // not get a top of 50.
    ASSERT_LT(axis.top - axis.step, std::max(largest, 0.0001)) << s << ": a line to spare";
    ASSERT_LE(axis.top / axis.step, 4.0) << s;
  }
}

TEST(StatsLabelsTest, RangeBusiestAndBottomLabelsInBothLanguages) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto day = dayWith(14, minutes(90));
  EXPECT_EQ(StatsLabels::busiestLabel(day, "en"), "14:00–15:00");
  EXPECT_EQ(StatsLabels::rangeLabel(day, "en"), "Tuesday, December 15");
  EXPECT_EQ(StatsLabels::rangeLabel(day, "fr"), "mardi 15 décembre");
  day.busiest.reset();
  EXPECT_EQ(StatsLabels::busiestLabel(day, "fr"), "—");

  PeriodStats week;
  week.period = StatsPeriod::week;
  week.start = L::local(2026, 12, 14);
  week.end = L::local(2026, 12, 21);
  // end is exclusive: the week runs up to the 21st, so the last day shown is the 20th.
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
  // A largest day of zero must give the base colour rather than divide by zero.
  EXPECT_EQ(heatmapColor(minutes(5), Duration(0)), 0xFF1E1E22u);
  EXPECT_EQ(heatmapColor(largest, largest), 0xFFFFFFFFu);
  // A fifth of the largest: weight 0.3 between the base grey and white.
  EXPECT_EQ(heatmapColor(minutes(20), largest), 0xFF626264u);
  EXPECT_EQ(heatmapColor(minutes(25), largest), 0xFF8F8F91u) << "a quarter: 0.5";
  // The scale has steps: 74 percent gets the same shade as 50.
  EXPECT_EQ(heatmapColor(minutes(74), largest), heatmapColor(minutes(50), largest));
}

}  // namespace
}  // namespace vimo
