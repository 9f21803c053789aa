/*
 * Records break outcomes in a database file and reads them back twice, as counts between two times
 * and within a day's statistics, where StatsRepositoryImpl draws on the same store. It ends by
 * checking that nothing was marked for sync.
 */
#include "app/features/break_reminder/data/sql_break_outcomes.h"

#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

using L = LocalDateTime;

// Break outcomes in a real file: counted by period for the statistics, and
// never in what sync sends.
class SqlBreakOutcomesTest : public testing::DatabaseFixture {
 protected:
  // Members are initialized in order, so the zone is set before the clock's local time is built.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 18)};
};

TEST_F(SqlBreakOutcomesTest, ThePeriodsBreaksAreCountedAndNeverSynced) {
  auto database = openDatabase();
  auto outcomes = std::make_shared<SqlBreakOutcomes>(database);
  const auto at = [](int day, int hour) { return L::local(2026, 12, day, hour); };
  for (const auto& [kind, outcome, when] :
       {std::tuple{BreakKind::micro, BreakOutcome::taken, at(15, 9)},
        std::tuple{BreakKind::rest, BreakOutcome::takenByAbsence, at(15, 10)},
        std::tuple{BreakKind::micro, BreakOutcome::postponed, at(15, 11)},
        std::tuple{BreakKind::lookAway, BreakOutcome::skipped, at(15, 12)},
        std::tuple{BreakKind::pomodoro, BreakOutcome::taken, at(14, 23)}}) {
    await(outcomes->record(kind, outcome, when));
  }
  // Taken and taken by absence add up to the 2; the postponed and the skipped break give the 1s.
  // The one at 23:00 on the 14th belongs to the day before.
  EXPECT_EQ(await(outcomes->countsBetween(at(15, 0), at(16, 0))), (BreakCounts{2, 1, 1}));
  EXPECT_EQ(await(outcomes->countsBetween(at(14, 0), at(15, 0))), (BreakCounts{1, 0, 0}));

  auto sessions = std::make_shared<SessionRepositoryImpl>(
      std::make_shared<SessionLocalDataSource>(database), time);
  StatsRepositoryImpl stats(sessions, outcomes);
  // Noon is passed, yet the breaks from 9:00 on are counted: the period is the whole day.
  const auto day = await(stats.statsFor(StatsPeriod::day, at(15, 12), {}));
  EXPECT_EQ(day.breaks, (BreakCounts{2, 1, 1})) << "beside the tracked time";
  EXPECT_TRUE(await(database->customSelect("SELECT * FROM sync_dirty")).empty())
      << "a device's breaks are its own";
}

}  // namespace
}  // namespace vimo
