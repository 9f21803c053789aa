/*
 * Checks how a session form's date and time text becomes a LocalDateTime and how one is written
 * back as text. The first test reads and writes fields on their own; the second also hands
 * fieldsInstant the instant the fields were filled from, which settles what the text alone cannot.
 * Expected values depend on the Paris clock changes of 2026.
 */
#include "app/features/history/presentation/session_form.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(SessionFormTest, ReadsRealDatesAndTimesOnlyAndWritesThemBack) {
  // Set before the table is built, because local() works out the expected instants in this zone.
  testing::ScopedTimeZone paris("Europe/Paris");
  struct Case {
    const char* date;
    const char* time;
    std::optional<LocalDateTime> expected;
  };
  for (const auto& c : {
           Case{"2026-12-15", "09:30", LocalDateTime::local(2026, 12, 15, 9, 30)},
           Case{" 2026-3-5 ", "9h05", LocalDateTime::local(2026, 3, 5, 9, 5)},
           Case{"2026-12-15", "23:59", LocalDateTime::local(2026, 12, 15, 23, 59)},
           Case{"2026-02-31", "09:30", std::nullopt},  // no such day
           Case{"2026-12-15", "24:00", std::nullopt},
           Case{"2026-12-15", "09:60", std::nullopt},
           Case{"15/12/2026", "09:30", std::nullopt},
           Case{"2026-12-15", "nine", std::nullopt},
           Case{"", "", std::nullopt},
           // The clock skips 02:00-03:00 on 29 March in Paris: 02:30 never happened.
           Case{"2026-03-29", "02:30", std::nullopt},
           Case{"2026-03-29", "03:00", LocalDateTime::local(2026, 3, 29, 3, 0)},
       }) {
    EXPECT_EQ(parseDateTime(c.date, c.time), c.expected) << c.date << " " << c.time;
  }
  // Month, day, hour and minute all have one digit, so the fields must pad with zeros to match.
  const auto when = LocalDateTime::local(2026, 1, 5, 7, 3);
  EXPECT_EQ(dateField(when), "2026-01-05");
  EXPECT_EQ(timeField(when), "07:03");
  EXPECT_EQ(parseDateTime(dateField(when), timeField(when)), when);
  EXPECT_EQ(spanText(when, when + std::chrono::minutes(92)), "07:03\u00a0–\u00a008:35");
  EXPECT_EQ(targetText({{}, "Écriture", "Relecture", {}, {}, {}, {}}), "Écriture / Relecture");
  EXPECT_EQ(targetText({{}, "Écriture", "", {}, {}, {}, {}}), "Écriture");
  EXPECT_EQ(targetText({{}, "", "", {}, {}, {}, {}}), "");
}

// Fields left as they were shown keep the instant they were filled with: the
// fields hold minutes only, and on the night the clock moves back 02:20 names
// two instants an hour apart.
TEST(SessionFormTest, FieldsLeftAsShownKeepTheirInstantAndARepeatedHourIsTheNearerOne) {
  testing::ScopedTimeZone paris("Europe/Paris");
  using std::chrono::hours;
  using std::chrono::minutes;
  // 25 October 2026: 03:00 summer time becomes 02:00 winter time.
  const auto summer0150 = LocalDateTime::local(2026, 10, 25, 1, 50);
  // Ninety elapsed minutes after 01:50 would read 03:20 in summer time, which is 02:20 in winter
  // time. Adding reaches the second 02:20 without asking local() to choose between the two.
  const auto winter0220 = summer0150 + minutes(90);
  ASSERT_EQ(timeField(winter0220), "02:20");
  // The text "10:00" cannot hold these seconds, so the unchanged case passes only if the shown
  // instant itself comes back.
  const auto withSeconds = LocalDateTime::local(2026, 12, 15, 10, 0, 37, 500'000);
  struct Case {
    const char* what;
    std::string date, time;
    LocalDateTime shown;
    std::optional<LocalDateTime> expected;
  };
  // 02:30 falls 40 and 100 minutes after summer0150. Seen from there the first is nearer; from
  // winter0220 the second is, 10 minutes against 50, and from two hours later too, 110 against
  // 170.
  const Case cases[] = {
      {"unchanged, seconds kept", "2026-12-15", "10:00", withSeconds, withSeconds},
      {"unchanged, winter 02:20", "2026-10-25", "02:20", winter0220, winter0220},
      {"changed minutes", "2026-12-15", "10:05", withSeconds,
       LocalDateTime::local(2026, 12, 15, 10, 5)},
      {"02:30 near winter 02:20", "2026-10-25", "02:30", winter0220, winter0220 + minutes(10)},
      {"02:30 near summer 01:50", "2026-10-25", "02:30", summer0150, summer0150 + minutes(40)},
      {"02:30 after the repeat", "2026-10-25", "02:30", winter0220 + hours(2),
       winter0220 + minutes(10)},
      {"not a time", "2026-10-25", "2:3", winter0220, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fieldsInstant(c.date, c.time, c.shown), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vimo
