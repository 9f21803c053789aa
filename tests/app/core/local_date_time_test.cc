/*
 * Checks calendar arithmetic on local times: steps by days and months, day numbers, rounding to
 * milliseconds and weekdays. Tests whose results depend on the time zone set it first, because
 * local times are resolved in the zone in force when they are built.
 */
#include "app/core/time/local_date_time.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using std::chrono::hours;

// In Paris the clocks change on 29 March and 25 October 2026, so noon to noon across those nights
// lasts 23 or 25 hours. Adding a fixed 24 hours would land on 13:00 or 11:00.
TEST(LocalDateTimeTest, DayStepsOverDaylightSavingKeepTheWallClock) {
  testing::ScopedTimeZone paris("Europe/Paris");
  struct Case {
    LocalDateTime from;
    int days;
    Duration expectedLength;
  };
  const Case cases[] = {
      {LocalDateTime::local(2026, 3, 28, 12), 1, hours(23)},   // spring forward
      {LocalDateTime::local(2026, 10, 24, 12), 1, hours(25)},  // fall back
      {LocalDateTime::local(2026, 10, 25, 12), -1, -hours(25)},
      {LocalDateTime::local(2026, 6, 1, 12), 7, hours(24 * 7)},
  };
  for (const auto& c : cases) {
    const auto to = c.from.addDays(c.days);
    EXPECT_EQ(to.hour(), 12) << c.from.toString();
    EXPECT_EQ(to - c.from, c.expectedLength) << c.from.toString();
  }
  // Only an hour apart, yet on two dates: the day number follows the calendar, not elapsed time.
  EXPECT_EQ(LocalDateTime::local(2026, 3, 30, 0, 30).civilDay() -
                LocalDateTime::local(2026, 3, 29, 23, 30).civilDay(),
            1);
  EXPECT_EQ(LocalDateTime::local(1970, 1, 1, 12).civilDay(), 0);
  // Days before 1970 count downwards from -1, so they do not share 0 with the first day.
  EXPECT_EQ(LocalDateTime::local(1969, 12, 31, 23).civilDay(), -1);
  const auto midnight = LocalDateTime::local(2026, 3, 29, 15).startOfDay();
  EXPECT_EQ(midnight.addDays(1) - midnight, hours(23));
}

TEST(LocalDateTimeTest, MonthStepsClampToTheLastDay) {
  testing::ScopedTimeZone paris("Europe/Paris");
  // 2024 is a leap year, so the 31st becomes 29 February; two months back crosses into 2023 and
  // ends on 30 November.
  const auto jan31 = LocalDateTime::local(2024, 1, 31, 9);
  EXPECT_EQ(jan31.addMonths(1).toString(), "2024-02-29 09:00:00.000000");
  EXPECT_EQ(jan31.addMonths(-2).toString(), "2023-11-30 09:00:00.000000");
  EXPECT_EQ(LocalDateTime::local(2026, 12, 15).addMonths(1).toString(),
            "2027-01-15 00:00:00.000000");
}

TEST(LocalDateTimeTest, MillisecondsRoundTowardNegativeInfinity) {
  struct Case {
    std::int64_t micros;
    std::int64_t millis;
  };
  // Plain integer division would cut toward zero: -1001 microseconds would give -1, not the -2
  // expected here.
  for (const auto& c : {Case{0, 0}, Case{999, 0}, Case{1000, 1}, Case{-1, -1}, Case{-1000, -1},
                        Case{-1001, -2}, Case{-86'400'000'001, -86'400'001}}) {
    EXPECT_EQ(LocalDateTime::fromMicrosecondsSinceEpoch(c.micros).millisecondsSinceEpoch(),
              c.millis)
        << c.micros;
  }
}

TEST(LocalDateTimeTest, CalendarFieldsBefore1970AndWeekdays) {
  testing::ScopedTimeZone utc("UTC");
  const auto justBefore = LocalDateTime::fromMicrosecondsSinceEpoch(-1);
  EXPECT_EQ(justBefore.toString(), "1969-12-31 23:59:59.999999");
  // Weekdays run from 1 for Monday to 7 for Sunday.
  EXPECT_EQ(LocalDateTime::local(2026, 12, 14).weekday(), 1);  // a Monday
  EXPECT_EQ(LocalDateTime::local(2026, 12, 20).weekday(), 7);
}

}  // namespace
}  // namespace vimo
