/*
 * Turns a typed hourly rate into whole hundredths using integers alone, so no binary fraction can
 * shift an amount.
 */
#include "app/features/reports/domain/hourly_rate.h"

namespace vimo {

std::optional<std::int64_t> parseRateAmount(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  const auto trimmed = text.substr(first, last - first + 1);
  std::int64_t units = 0;
  std::int64_t fraction = 0;
  int unitDigits = 0;
  int fractionDigits = 0;
  bool afterMark = false;
  for (char c : trimmed) {
    if (c == '.' || c == ',') {
      if (afterMark) return std::nullopt;
      afterMark = true;
    } else if (c >= '0' && c <= '9') {
      if (afterMark) {
        // A third decimal is refused rather than rounded, so the stored rate is what was typed.
        if (++fractionDigits > 2) return std::nullopt;
        fraction = fraction * 10 + (c - '0');
      } else {
        // Nine digits, leading zeros included, keep the largest result at 99,999,999,999
        // hundredths, well inside 64 bits.
        if (++unitDigits > 9) return std::nullopt;
        units = units * 10 + (c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  if (unitDigits == 0 && fractionDigits == 0) return std::nullopt;
  // A single decimal means tenths: "85,5" gives 85 and 5, the 5 becomes 50, and the result is
  // 8550.
  if (fractionDigits == 1) fraction *= 10;
  return units * 100 + fraction;
}

}  // namespace vimo
