#include "app/core/time/month_grid.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(MonthGridTest, SixWeeksMondayFirstWithTheMonthsDaysInPlace) {
  // The month of a clock change, in Paris, must not lose or repeat a day.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  struct Case {
    int year, month;
    int firstCell;  // where the 1st stands (Monday 0)
    int lastDay;
  };
  for (const auto& c : {Case{2027, 1, 4, 31}, Case{2027, 2, 0, 28}, Case{2024, 2, 3, 29},
                        Case{2027, 3, 0, 31}, Case{2026, 10, 3, 31}, Case{2027, 8, 6, 31}}) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    const auto grid = monthGrid(c.year, c.month);
    for (int i = 0; i < c.firstCell; ++i) EXPECT_EQ(grid[i], 0);
    for (int day = 1; day <= c.lastDay; ++day) EXPECT_EQ(grid[c.firstCell + day - 1], day);
    for (int i = c.firstCell + c.lastDay; i < 42; ++i) EXPECT_EQ(grid[i], 0);
  }
}

}  // namespace
}  // namespace vimo
