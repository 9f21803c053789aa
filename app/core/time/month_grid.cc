#include "app/core/time/month_grid.h"

#include "app/core/time/local_date_time.h"

namespace vimo {

MonthGrid monthGrid(int year, int month) {
  MonthGrid grid{};
  // At noon: no zone's midnight shift moves it to another day.
  const auto first = LocalDateTime::local(year, month, 1, 12, 0);
  const int lead = first.weekday() - 1;
  for (auto at = first; at.month() == month; at = at.addDays(1))
    grid[lead + at.day() - 1] = at.day();
  return grid;
}

}  // namespace vimo
