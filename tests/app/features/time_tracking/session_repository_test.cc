/*
 * Tests the session repository against a real database, with a fake clock and the zone fixed to
 * Paris. Sessions go in through the repository and are read back either as domain values or as raw
 * rows, which show what was really stored. The cases fix three rules: times are rounded down to
 * whole milliseconds, a session belongs to a range or a day by its start alone, and idle time can
 * be moved to active only up to what the session has.
 */
#include <gtest/gtest.h>

#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/domain/session_use_cases.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

using std::chrono::hours;

class SessionRepositoryTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    database = openDatabase();
    repository = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
  }

  // Idle time is the rest of the length, so active must not exceed it: 10 minutes with 4 active
  // leaves 6 idle.
  void save(LocalDateTime start, Duration length, Duration active) {
    await(repository->saveSession({std::nullopt, start, start + length, active, length - active,
                                   std::nullopt, std::nullopt}));
  }

  // Declared before time, because LocalDateTime::local depends on the zone and members are
  // initialised in this order.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 18, 0)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> repository;
};

TEST_F(SessionRepositoryTest, RangesAreHalfOpenAndOrderedByStart) {
  const auto from = LocalDateTime::local(2026, 12, 14);
  const auto to = LocalDateTime::local(2026, 12, 15);
  // Saved latest first, so the ascending result must come from the query. The second session ends
  // after `to` and still counts, as only its start is compared.
  save(to, minutes(5), minutes(5));                      // at `to`: excluded
  save(to - milliseconds(1), minutes(5), minutes(5));    // last millisecond: included
  save(from, minutes(5), minutes(5));                    // at `from`: included
  save(from - milliseconds(1), minutes(5), minutes(5));  // before: excluded
  const auto sessions = await(repository->sessionsBetween(from, to));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].startedAt, from);
  EXPECT_EQ(sessions[1].startedAt, to - milliseconds(1));
}

TEST_F(SessionRepositoryTest, IdleTimeMovesToActiveOnlyWhereTheSessionStillHasIt) {
  const auto start = LocalDateTime::local(2026, 12, 15, 9, 0);
  save(start, minutes(10), minutes(4));  // 6 min idle
  save(start + minutes(30), minutes(10), minutes(10));
  EXPECT_FALSE(await(repository->moveIdleToActive(start, minutes(7)))) << "more than it has";
  EXPECT_FALSE(await(repository->moveIdleToActive(start + minutes(1), minutes(1))))
      << "no session starts then";
  // Exactly 6 minutes is still allowed and gives 4 + 6 = 10 active and 0 idle, which also shows
  // that the two refused calls changed nothing.
  EXPECT_TRUE(await(repository->moveIdleToActive(start, minutes(6))));
  const auto sessions = await(repository->sessionsBetween(start, start + hours(1)));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].active, minutes(10));
  EXPECT_EQ(sessions[0].idle, Duration(0));
  EXPECT_EQ(sessions[1].active, minutes(10)) << "the other session is untouched";
}

TEST_F(SessionRepositoryTest, ASessionRoundTripsWithWholeMilliseconds) {
  // Active and idle together come nowhere near the span of almost ten minutes; the repository
  // stores them as given.
  const WorkSession session{std::nullopt,
                            LocalDateTime::fromMicrosecondsSinceEpoch(1'700'000'000'123'456),
                            LocalDateTime::fromMicrosecondsSinceEpoch(1'700'000'600'000'999),
                            Duration(1'999),
                            seconds(7),
                            std::nullopt,
                            std::nullopt};
  await(SaveWorkSession(repository).call(session));
  const auto rows = await(database->select<db::WorkSessionRow>("", {}, ""));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].startedAt, 1'700'000'000'123);
  EXPECT_EQ(rows[0].endedAt, 1'700'000'600'000);
  EXPECT_EQ(rows[0].activeMs, 1) << "1,999 microseconds store as 1 ms";
  EXPECT_EQ(rows[0].idleMs, 7000);
  EXPECT_EQ(rows[0].createdAt, time.now().millisecondsSinceEpoch());

  const auto read = await(
      repository->sessionsBetween(session.startedAt - hours(1), session.startedAt + hours(1)));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].id, rows[0].id);
  EXPECT_EQ(read[0].active, milliseconds(1));
  EXPECT_EQ(read[0].projectId, std::nullopt);
  EXPECT_EQ(read[0].taskId, std::nullopt);
}

TEST_F(SessionRepositoryTest, InstantsBefore1970RoundDown) {
  // -1,500 microseconds is -1.5 ms and rounds to -2, where plain integer division would give -1.
  // The end, 998,500 microseconds, becomes 998, so the stored span is still 1000 ms.
  const auto start = LocalDateTime::fromMicrosecondsSinceEpoch(-1'500);
  await(repository->saveSession({std::nullopt, start, start + seconds(1), seconds(1), seconds(0),
                                 std::int64_t{3}, std::int64_t{4}}));
  const auto rows = await(database->select<db::WorkSessionRow>("", {}, ""));
  EXPECT_EQ(rows.at(0).startedAt, -2);
  EXPECT_EQ(rows.at(0).endedAt, 998);
  EXPECT_EQ(rows.at(0).projectId, 3);
  EXPECT_EQ(rows.at(0).taskId, 4);
}

TEST_F(SessionRepositoryTest, ActiveTimeCountsForTheLocalDayASessionStarted) {
  // 25 October 2026 has 25 hours in Paris, 29 March 23.
  save(LocalDateTime::local(2026, 10, 25, 23, 30), minutes(20), minutes(20));
  // Adding 24 hours to midnight would be wrong on both days: on 25 October it would stop at 23:00
  // and miss the 23:30 session, on 29 March it would run to 01:00 and take in the 5 minutes of 30
  // March.
  save(LocalDateTime::local(2026, 10, 26, 0, 0), minutes(5), minutes(5));
  // Ends at 01:59 on 30 March, but its 90 active minutes stay whole with the 29th.
  save(LocalDateTime::local(2026, 3, 29, 23, 59), hours(2), minutes(90));  // runs past midnight
  save(LocalDateTime::local(2026, 3, 30, 0, 0), minutes(5), minutes(5));
  save(LocalDateTime::local(2026, 3, 28, 23, 59, 59), minutes(5), minutes(5));
  struct Case {
    LocalDateTime day;
    Duration expected;
  };
  const Case cases[] = {
      {LocalDateTime::local(2026, 10, 25, 1), minutes(20)},
      {LocalDateTime::local(2026, 3, 29, 12), minutes(90)},
      {LocalDateTime::local(2026, 3, 30, 23, 59), minutes(5)},
      {LocalDateTime::local(2026, 7, 1, 12), Duration(0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(await(repository->activeDurationForDay(c.day)), c.expected) << c.day.toString();
  }
  time.setNow(LocalDateTime::local(2026, 10, 25, 23, 59));
  EXPECT_EQ(await(GetTodayActiveDuration(repository, time).call()), minutes(20));
}

}  // namespace
}  // namespace vimo
