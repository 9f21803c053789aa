/*
 * Checks how StatsController loads, navigates and copes with overlapping loads. The first two
 * tests run it over a real repository and database with a fake clock, and use settle to wait for a
 * load to end. The last replaces the repository by one whose reads the test answers by hand. There
 * a load is two reads in a row, the period's figures and then the heatmap, and the test chooses
 * the order in which the answers arrive.
 */
#include "app/features/statistics/presentation/stats_controller.h"

#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

using L = LocalDateTime;

class StatsControllerTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(openDatabase()), time);
    auto repository = std::make_shared<StatsRepositoryImpl>(sessions);
    controller =
        std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(repository),
                                          std::make_shared<GetDailyActivity>(repository), time);
  }
  // Runs the main loop until no load is under way and figures exist. The iterations block for an
  // event, and after 1000 of them it returns anyway, leaving the failure to the assertions.
  void settle() {
    for (int i = 0; i < 1000 && (controller->loading().get() || !controller->stats().get()); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    async::drainMainLoop();
  }

  // Stands before time because members are initialised in declaration order: the zone must be set
  // before the clock's local noon is built.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 12)};
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<StatsController> controller;
};

TEST_F(StatsControllerTest, LoadsTheDayAndTheHeatmapOfTheLast371Days) {
  // An hour on the clock, but the figures must show the 50 minutes and leave out the other 10.
  await(sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 9), L::local(2026, 12, 15, 10),
                               minutes(50), minutes(10), 4, std::nullopt}));
  controller->onInit();
  settle();
  ASSERT_TRUE(controller->stats().get());
  EXPECT_EQ(controller->stats().get()->total, minutes(50));
  const auto& days = controller->heatmap().get();
  ASSERT_EQ(days.size(), 371u);
  EXPECT_EQ(days.back().date, L::local(2026, 12, 15));
  EXPECT_EQ(days.back().total, minutes(50));
  EXPECT_FALSE(controller->canGoNext()) << "today has not passed";

  // The stored session belongs to project 4, so a filter on project 5 empties both the period and
  // the heatmap.
  controller->setFilter({5, std::nullopt});
  settle();
  EXPECT_EQ(controller->stats().get()->total, Duration(0));
  EXPECT_EQ(controller->heatmap().get().back().total, Duration(0));
}

TEST_F(StatsControllerTest, StepsAlongTheCalendarAndResetsTheAnchorOnAPeriodChange) {
  controller->onInit();
  settle();
  controller->previous();
  settle();
  EXPECT_EQ(controller->anchor().get(), L::local(2026, 12, 14, 12));
  EXPECT_TRUE(controller->canGoNext());
  controller->setPeriod(StatsPeriod::month);
  settle();
  EXPECT_EQ(controller->anchor().get(), time.now());
  // A month shown from the 31st: the screen was opened on 31 January.
  const auto today = time.now();
  time.setNow(L::local(2027, 1, 31, 12));
  // Going through day and back to month takes the anchor afresh from the moved clock.
  controller->setPeriod(StatsPeriod::day);
  controller->setPeriod(StatsPeriod::month);
  settle();
  ASSERT_EQ(controller->anchor().get(), L::local(2027, 1, 31, 12));
  // Adding a month to 31 January without limiting the day would overflow February, which has 28
  // days in 2027, and land on 3 March.
  controller->next();
  settle();
  EXPECT_EQ(controller->anchor().get().month(), 2) << "never skips February from the 31st";
  controller->previous();
  controller->previous();
  settle();
  EXPECT_EQ(controller->anchor().get().month(), 12);
  time.setNow(today);
  controller->setPeriod(StatsPeriod::week);
  settle();  // loads are not queued: let this one finish before the next starts
  controller->previous();
  settle();
  // One week before Tuesday 15 December is the 8th, whose week starts on Monday the 7th.
  EXPECT_EQ(controller->stats().get()->start, L::local(2026, 12, 7));
}

// Holds every read open until the test answers it, in any order.
class HeldStatsRepository final : public StatsRepository {
 public:
  async::Task<PeriodStats> statsFor(StatsPeriod, LocalDateTime, StatsFilter) override {
    // Sources are kept in the order of the calls, so statsReads[n] answers the n-th read, counted
    // from zero.
    return statsReads.emplace_back().task();
  }
  async::Task<std::vector<DayActivity>> dailyActivity(LocalDateTime, LocalDateTime,
                                                      StatsFilter) override {
    return heatmapReads.emplace_back().task();
  }
  async::Task<std::vector<std::string>> tagsInUse() override {
    return async::completedTask(std::vector<std::string>{});
  }
  std::vector<async::TaskCompletionSource<PeriodStats>> statsReads;
  std::vector<async::TaskCompletionSource<std::vector<DayActivity>>> heatmapReads;
};

TEST(StatsControllerLoadsTest, OnlyTheNewestOfOverlappingLoadsShowsWhatItReadAndEndsTheProgress) {
  testing::FakeTime time{L::local(2026, 12, 15, 12)};
  auto reads = std::make_shared<HeldStatsRepository>();
  auto controller = std::make_shared<StatsController>(
      std::make_shared<GetPeriodStats>(reads), std::make_shared<GetDailyActivity>(reads), time);
  auto statsOf = [](int day) {
    return PeriodStats{StatsPeriod::day, L::local(2026, 12, day), {}, {}, {}, 0, {}, {}};
  };
  auto heatmapWith = [](int minutesToday) {
    return std::vector<DayActivity>{{L::local(2026, 12, 15), minutes(minutesToday)}};
  };

  controller->previous();  // the 14th
  controller->previous();  // the 13th, before the first step's read came back
  ASSERT_EQ(reads->statsReads.size(), 2u);
  reads->statsReads[0].setValue(statsOf(14));
  reads->statsReads[1].setValue(statsOf(13));
  async::drainMainLoop();
  ASSERT_EQ(reads->heatmapReads.size(), 1u) << "the older load stopped at its stale result";
  EXPECT_EQ(controller->stats().get()->start, L::local(2026, 12, 13));

  controller->setFilter(
      {5, std::nullopt});  // a third load while the second's heatmap is on its way
  // The filter's load is the third stats read, index 2, but its heatmap read will be index 1,
  // since the first load never asked for one.
  reads->statsReads[2].setValue(statsOf(13));
  async::drainMainLoop();
  ASSERT_EQ(reads->heatmapReads.size(), 2u);
  reads->heatmapReads[1].setValue(heatmapWith(0));   // the newest answers first
  reads->heatmapReads[0].setValue(heatmapWith(50));  // the older one late
  async::drainMainLoop();
  EXPECT_EQ(controller->heatmap().get(), heatmapWith(0)) << "not overwritten by the late answer";
  EXPECT_FALSE(controller->loading().get());

  // Now the older load is in its heatmap read (index 2) while the newest is in its stats read
  // (index 4): the end of the older one must not clear loading.
  controller->next();
  reads->statsReads[3].setValue(statsOf(14));
  async::drainMainLoop();
  controller->previous();
  reads->heatmapReads[2].setValue(heatmapWith(0));  // the older load ends...
  async::drainMainLoop();
  EXPECT_TRUE(controller->loading().get()) << "...but the newest is still reading";
  reads->statsReads[4].setValue(statsOf(13));
  async::drainMainLoop();
  reads->heatmapReads[3].setValue(heatmapWith(0));
  async::drainMainLoop();
  EXPECT_FALSE(controller->loading().get());
  EXPECT_EQ(controller->stats().get()->start, L::local(2026, 12, 13));
}

}  // namespace
}  // namespace vimo
