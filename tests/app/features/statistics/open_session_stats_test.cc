/*
 * Checks how a session that is still running is merged into the stored statistics. The first test
 * calls withOpenSession on hand-built values, where the merge must raise the total, the count, the
 * hour's bucket and the busiest hour together, or leave the day unchanged. The second runs the
 * chain live: the stats controller follows both the stored-sessions feed and the tracker, and the
 * tracker follows the feed. It compares what is shown while the timer runs with what is loaded
 * once the session is stored.
 */
#include "app/features/statistics/domain/open_session_stats.h"

#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;
using L = LocalDateTime;

TEST(OpenSessionStatsTest, CountsTheOpenSessionInItsPeriodBucketAndDay) {
  testing::ScopedTimeZone paris{"Europe/Paris"};
  PeriodStats day;
  day.start = L::local(2026, 12, 15);
  day.end = L::local(2026, 12, 16);
  for (int h = 0; h < 24; ++h) day.buckets.push_back({L::local(2026, 12, 15, h), Duration(0)});
  day.buckets[9].total = minutes(30);
  day.total = minutes(30);
  day.sessionCount = 1;
  day.busiest = day.buckets[9];
  // Started at 10:05 with 40 minutes counted, so it belongs to bucket 10. There 40 beats the 30 of
  // bucket 9, which makes the busiest hour move too; the total becomes 30 + 40 = 70.
  const OpenSession open{L::local(2026, 12, 15, 10, 5), minutes(40), 4, {"Client"}};

  const auto shown = withOpenSession(day, open, {});
  EXPECT_EQ(shown.total, minutes(70));
  EXPECT_EQ(shown.sessionCount, 2);
  EXPECT_EQ(shown.buckets[10].total, minutes(40));
  EXPECT_EQ(shown.busiest, (TimeBucket{L::local(2026, 12, 15, 10), minutes(40)}));
  struct Case {
    const char* why;
    std::optional<OpenSession> open;
    StatsFilter filter;
  };
  // These must give back the day untouched. The session of another day starts at 00:05 on the
  // 16th, past day.end, and one with zero time must not raise the session count either.
  for (const auto& c :
       {Case{"none open", std::nullopt, {}}, Case{"another project", open, {5, std::nullopt}},
        Case{"another tag", open, {std::nullopt, "call"}},
        Case{"another day", OpenSession{L::local(2026, 12, 16, 0, 5), hours(1), 4, {}}, {}},
        Case{"nothing counted yet", OpenSession{open.startedAt, Duration(0), 4, {}}, {}}}) {
    EXPECT_EQ(withOpenSession(day, c.open, c.filter), day) << c.why;
  }
  EXPECT_EQ(withOpenSession(day, open, {4, std::nullopt}).total, minutes(70)) << "its own project";
  // Lower-case client matches the session's Client: tags are compared without regard to case.
  EXPECT_EQ(withOpenSession(day, open, {std::nullopt, "client"}).total, minutes(70))
      << "its own tag";

  const std::vector<DayActivity> days{{L::local(2026, 12, 14), hours(1)},
                                      {L::local(2026, 12, 15), minutes(30)}};
  EXPECT_EQ(withOpenSession(days, open, {})[1].total, minutes(70));
  EXPECT_EQ(withOpenSession(days, open, {})[0].total, hours(1));
}

// "Sessions 2" when History lists two, second by second, and no dip while
// the stopped session is being stored.
class StatsWhileTrackingTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    TrackingFixture::SetUp();
    auto repository = std::make_shared<StatsRepositoryImpl>(sessions);
    stats = std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(repository),
                                              std::make_shared<GetDailyActivity>(repository), time);
    stats->follow(*feed);
    stats->follow(*tracking);
    tracking->follow(feed);
  }
  void settleStats() {
    for (int i = 0; i < 1000 && (stats->loading().get() || !stats->stats().get()); ++i)
      g_main_context_iteration(nullptr, TRUE);
    settle();
  }
  std::shared_ptr<StoredSessionsFeed> feed = std::make_shared<StoredSessionsFeed>();
  std::shared_ptr<StatsController> stats;
};

TEST_F(StatsWhileTrackingTest, ThePeriodCountsTheRunningSessionAsTodayDoes) {
  await(
      sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 9), L::local(2026, 12, 15, 9, 30),
                             minutes(30), Duration(0), 4, std::nullopt}));
  feed->announce();  // as History does after adding it
  stats->onInit();
  settleStats();
  await(tracking->playTarget(4, std::nullopt));
  // Collects the totals shown from here on, through the running seconds and the switch to the
  // stored session, for the dip check at the end.
  std::vector<Duration> totals;
  auto watch = stats->stats().subscribe([&](const std::optional<PeriodStats>& shown) {
    if (shown) totals.push_back(shown->total);
  });
  pass(seconds(5));
  ASSERT_TRUE(stats->stats().get());
  EXPECT_EQ(stats->stats().get()->total, minutes(30) + seconds(5));
  EXPECT_EQ(stats->stats().get()->total, tracking->todayTotal());
  EXPECT_EQ(stats->stats().get()->sessionCount, 2);
  // After five seconds the heatmap still holds the value of the first one, 30:01, while the period
  // total is at 30:05.
  EXPECT_EQ(stats->heatmap().get().back().total, minutes(30) + seconds(1))
      << "the heatmap's shades follow by the minute";

  await(tracking->stop());
  settleStats();
  EXPECT_EQ(stats->stats().get()->total, minutes(30) + seconds(5));
  // Still 2: the stored session replaces the running one instead of being added to it.
  EXPECT_EQ(stats->stats().get()->sessionCount, 2);
  EXPECT_EQ(stats->heatmap().get().back().total, minutes(30) + seconds(5));
  for (std::size_t i = 1; i < totals.size(); ++i)
    EXPECT_GE(totals[i], totals[i - 1]) << "never a dip, at " << i;
}

}  // namespace
}  // namespace vimo
