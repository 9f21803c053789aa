#pragma once

#include <string>

namespace vimo {

// One CSV cell (RFC 4180): quoted when it holds a comma, a quote or a line
// break. A cell a spreadsheet would run as a formula (one beginning with
// = + - @, a tab or a carriage return) gets a leading apostrophe, which
// spreadsheets take as "text" and do not show, and is quoted.
std::string csvCell(const std::string& text);

}  // namespace vimo
