/*
 * Decides first whether the text needs quoting, and returns it unchanged if not.
 */
#include "app/core/utils/csv_cell.h"

#include <string_view>

namespace vimo {

std::string csvCell(const std::string& text) {
  const bool formulaLike =
      !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
  if (!formulaLike && text.find_first_of(",\"\n\r") == std::string::npos) return text;
  // So =1+1 becomes "'=1+1", and a"b becomes "a""b".
  std::string quoted = formulaLike ? "\"'" : "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace vimo
