#pragma once

#include <array>

namespace vimo {

// A month as a calendar shows it: six weeks of seven days, Monday first;
// each cell holds its day of the month, or 0 outside the month.
using MonthGrid = std::array<int, 42>;
MonthGrid monthGrid(int year, int month);

}  // namespace vimo
