#include "app/features/history/presentation/session_form.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(SessionFormTest, ReadsRealDatesAndTimesOnlyAndWritesThemBack) {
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
  const auto when = LocalDateTime::local(2026, 1, 5, 7, 3);
  EXPECT_EQ(dateField(when), "2026-01-05");
  EXPECT_EQ(timeField(when), "07:03");
  EXPECT_EQ(parseDateTime(dateField(when), timeField(when)), when);
  EXPECT_EQ(spanText(when, when + std::chrono::minutes(92)), "07:03 – 08:35");
  EXPECT_EQ(targetText({{}, "Écriture", "Relecture"}), "Écriture / Relecture");
  EXPECT_EQ(targetText({{}, "Écriture", ""}), "Écriture");
  EXPECT_EQ(targetText({{}, "", ""}), "");
}

}  // namespace
}  // namespace vimo
