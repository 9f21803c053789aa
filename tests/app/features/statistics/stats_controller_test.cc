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
    controller = std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(repository),
                                                   std::make_shared<GetDailyActivity>(repository), time);
  }
  void settle() {
    for (int i = 0; i < 1000 && (controller->loading.get() || !controller->stats.get()); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    async::drainMainLoop();
  }

  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 12)};
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<StatsController> controller;
};

TEST_F(StatsControllerTest, LoadsTheDayAndTheHeatmapOfTheLast371Days) {
  await(sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 9), L::local(2026, 12, 15, 10),
                               minutes(50), minutes(10), 4, std::nullopt}));
  controller->onInit();
  settle();
  ASSERT_TRUE(controller->stats.get());
  EXPECT_EQ(controller->stats.get()->total, minutes(50));
  const auto& days = controller->heatmap.get();
  ASSERT_EQ(days.size(), 371u);
  EXPECT_EQ(days.back().date, L::local(2026, 12, 15));
  EXPECT_EQ(days.back().total, minutes(50));
  EXPECT_FALSE(controller->canGoNext()) << "today has not passed";

  controller->setProjectFilter(5);
  settle();
  EXPECT_EQ(controller->stats.get()->total, Duration(0));
  EXPECT_EQ(controller->heatmap.get().back().total, Duration(0));
}

TEST_F(StatsControllerTest, StepsAlongTheCalendarAndResetsTheAnchorOnAPeriodChange) {
  controller->onInit();
  settle();
  controller->previous();
  settle();
  EXPECT_EQ(controller->anchor.get(), L::local(2026, 12, 14, 12));
  EXPECT_TRUE(controller->canGoNext());
  controller->setPeriod(StatsPeriod::month);
  settle();
  EXPECT_EQ(controller->anchor.get(), time.now());
  controller->anchor.set(L::local(2027, 1, 31, 12));
  controller->next();
  settle();
  EXPECT_EQ(controller->anchor.get().month(), 2) << "never skips February from the 31st";
  controller->previous();
  controller->previous();
  settle();
  EXPECT_EQ(controller->anchor.get().month(), 12);
  controller->setPeriod(StatsPeriod::week);
  settle();  // loads are not queued: let this one finish before the next starts
  controller->previous();
  settle();
  EXPECT_EQ(controller->stats.get()->start, L::local(2026, 12, 7));
}

}  // namespace
}  // namespace vimo
