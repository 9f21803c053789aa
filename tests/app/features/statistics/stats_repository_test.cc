/*
 * Drives the statistics repository through a session repository over the fixture's database, with
 * the time zone set to Paris and a fake clock at noon on 15 December 2026. Each test stores
 * sessions with `save`, then asks `stats` for a period or a run of days and compares totals,
 * counts and bucket starts. `stats` reads through the same `sessions` object that `save` writes
 * to, so a session has to be saved before the figures are asked for.
 */
#include <gtest/gtest.h>

#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;
using L = LocalDateTime;

class StatsRepositoryTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(openDatabase()), time);
    stats = std::make_shared<StatsRepositoryImpl>(sessions);
  }
  // The end is the start plus the active time plus one more minute, which is passed as a field of
  // its own: 09:00 with 30 active minutes ends at 09:31. A session with no active time therefore
  // still ends after it starts.
  void save(LocalDateTime start, Duration active,
            std::optional<std::int64_t> project = std::nullopt,
            std::vector<std::string> tags = {}) {
    WorkSession session{std::nullopt, start,       start + active + minutes(1), active, minutes(1),
                        project,      std::nullopt};
    session.words.tags = std::move(tags);
    await(sessions->saveSession(session));
  }

  // Declared before `time` because members are built in this order, and the fake clock's local
  // noon has to be worked out in the Paris zone.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 12)};
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<StatsRepositoryImpl> stats;
};

TEST_F(StatsRepositoryTest, RangesAndBucketsFollowTheCalendar) {
  struct Case {
    StatsPeriod period;
    LocalDateTime anchor;
    LocalDateTime start;
    LocalDateTime end;
    std::size_t buckets;
  };
  // Ends are exclusive: a period stops at the midnight that begins the next one. On 29 March 2026
  // Paris skips an hour, so the day has 23 real hours and still 24 buckets. The two week cases sit
  // at the edges of one week, Sunday 23:00 and Monday 00:00, and must give the same Monday to
  // Monday.
  const Case cases[] = {
      {StatsPeriod::day, L::local(2026, 3, 29, 15), L::local(2026, 3, 29), L::local(2026, 3, 30),
       24},
      {StatsPeriod::week, L::local(2026, 12, 20, 23), L::local(2026, 12, 14),
       L::local(2026, 12, 21), 7},
      {StatsPeriod::week, L::local(2026, 12, 14, 0), L::local(2026, 12, 14), L::local(2026, 12, 21),
       7},
      {StatsPeriod::month, L::local(2026, 2, 10), L::local(2026, 2, 1), L::local(2026, 3, 1), 28},
      {StatsPeriod::month, L::local(2028, 2, 29), L::local(2028, 2, 1), L::local(2028, 3, 1), 29},
      {StatsPeriod::month, L::local(2026, 10, 31, 23), L::local(2026, 10, 1), L::local(2026, 11, 1),
       31},
      {StatsPeriod::month, L::local(2026, 12, 31), L::local(2026, 12, 1), L::local(2027, 1, 1), 31},
  };
  for (const auto& c : cases) {
    const auto result = await(stats->statsFor(c.period, c.anchor, StatsFilter{}));
    EXPECT_EQ(result.start, c.start) << c.anchor.toString();
    EXPECT_EQ(result.end, c.end) << c.anchor.toString();
    // A wrong count stops the test here, before `front()` could be called on an empty list.
    ASSERT_EQ(result.buckets.size(), c.buckets) << c.anchor.toString();
    EXPECT_EQ(result.buckets.front().start, c.start);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_FALSE(result.busiest);
  }
  // The October month with its 25-hour day still has midnight buckets.
  const auto october =
      await(stats->statsFor(StatsPeriod::month, L::local(2026, 10, 5), StatsFilter{}));
  // The long day is the 25th, at index 24. Stepping by 24 hours instead of by date would put index
  // 25 at 23:00 on the 25th.
  EXPECT_EQ(october.buckets[25].start, L::local(2026, 10, 26));
}

TEST_F(StatsRepositoryTest, SessionsCountWhollyWhereTheyStarted) {
  save(L::local(2026, 12, 15, 10, 50), minutes(80));    // 10:50 - 12:10
  save(L::local(2026, 12, 14, 23, 30), minutes(60));    // yesterday, past midnight
  save(L::local(2026, 12, 15, 14, 0), minutes(80), 3);  // ties with 10:00: the earlier wins
  save(L::local(2026, 12, 15, 16, 0), Duration(0), 3);  // counts, adds nothing
  const auto day =
      await(stats->statsFor(StatsPeriod::day, L::local(2026, 12, 15, 8), StatsFilter{}));
  // All 80 minutes of the 10:50 session belong to hour 10, and none to hour 11, although it ran
  // through it.
  EXPECT_EQ(day.buckets[10].total, minutes(80));
  EXPECT_EQ(day.buckets[11].total, Duration(0));
  EXPECT_EQ(day.buckets[0].total, Duration(0));
  // 80 + 80 + 0 minutes over three sessions. Yesterday's session ended today but is left out, as
  // its start decides the day.
  EXPECT_EQ(day.total, minutes(160));
  EXPECT_EQ(day.sessionCount, 3);
  ASSERT_TRUE(day.busiest);
  EXPECT_EQ(day.busiest->start, L::local(2026, 12, 15, 10));

  // The filter's first value is the project. Project 3 has the 14:00 session with 80 minutes and
  // the 16:00 one with none, so two sessions share 80 minutes.
  const auto project =
      await(stats->statsFor(StatsPeriod::day, L::local(2026, 12, 15), {3, std::nullopt}));
  EXPECT_EQ(project.total, minutes(80));
  EXPECT_EQ(project.sessionCount, 2);
  EXPECT_EQ(project.busiest->start, L::local(2026, 12, 15, 14));

  const auto week =
      await(stats->statsFor(StatsPeriod::week, L::local(2026, 12, 20), StatsFilter{}));
  EXPECT_EQ(week.buckets[0].total, minutes(60)) << "Monday holds the late session";
  EXPECT_EQ(week.buckets[1].total, minutes(160));
}

// A tag narrows the figures across projects, whatever case it was typed
// in; the filter lists each tag once.
TEST_F(StatsRepositoryTest, ATagNarrowsTheFiguresAcrossProjects) {
  save(L::local(2026, 12, 15, 9), minutes(30), 1, {"Call", "client"});
  save(L::local(2026, 12, 15, 11), minutes(20), 2, {"call"});
  save(L::local(2026, 12, 15, 14), minutes(50), 1, {"review"});
  // The filter's second value is the tag. `CALL` finds `Call` in project 1 and `call` in project
  // 2: 30 + 20 = 50 minutes.
  const auto calls =
      await(stats->statsFor(StatsPeriod::day, L::local(2026, 12, 15), {std::nullopt, "CALL"}));
  EXPECT_EQ(calls.total, minutes(50));
  EXPECT_EQ(calls.sessionCount, 2);
  const auto days = await(stats->dailyActivity(L::local(2026, 12, 15), L::local(2026, 12, 16),
                                               {std::nullopt, "review"}));
  // The range ends at midnight on the 16th, so the 15th is its one day.
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].total, minutes(50));
  // `Call` and `call` make one entry, in the spelling of the 09:00 session.
  EXPECT_EQ(await(stats->tagsInUse()), (std::vector<std::string>{"Call", "client", "review"}));
}

TEST_F(StatsRepositoryTest, AZeroSessionIsCountedButNotBusy) {
  save(L::local(2026, 12, 15, 9), Duration(0));
  const auto day = await(stats->statsFor(StatsPeriod::day, L::local(2026, 12, 15), StatsFilter{}));
  EXPECT_EQ(day.sessionCount, 1);
  // Emptiness goes by sessions and not by minutes, while a busiest bucket needs some time in it.
  EXPECT_FALSE(day.isEmpty());
  EXPECT_FALSE(day.busiest);
}

TEST_F(StatsRepositoryTest, DailyActivityCoversWholeDaysFromTheDateOfFrom) {
  save(L::local(2026, 3, 28, 8), minutes(30));  // before `from`'s hour, same date: counts
  save(L::local(2026, 3, 29, 23, 30), minutes(45), 2);
  save(L::local(2026, 3, 31, 9), minutes(10));  // the partial day after: read, not shown
  const auto days =
      await(stats->dailyActivity(L::local(2026, 3, 28, 10), L::local(2026, 3, 31), StatsFilter{}));
  // From the 28th at 10:00 to midnight on the 31st gives the 28th, 29th and 30th. The 30th had no
  // session and is still listed, with zero.
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0], (DayActivity{L::local(2026, 3, 28), minutes(30)}));
  EXPECT_EQ(days[1], (DayActivity{L::local(2026, 3, 29), minutes(45)}));
  EXPECT_EQ(days[2], (DayActivity{L::local(2026, 3, 30), Duration(0)}));
  const auto project =
      await(stats->dailyActivity(L::local(2026, 3, 28), L::local(2026, 3, 31), {2, std::nullopt}));
  // A filter changes the figures but not the days: the 28th stays in the list at zero, so index 1
  // is still the 29th.
  EXPECT_EQ(project[0].total, Duration(0));
  EXPECT_EQ(project[1].total, minutes(45));
}

}  // namespace
}  // namespace vimo
