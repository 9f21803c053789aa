/*
 * Turns a duration into signed clock text and a progress fraction into a whole percentage.
 */
#include "app/core/utils/format_hms.h"

#include <cmath>
#include <cstdio>

namespace vimo {

std::string formatHms(Duration duration) {
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  const bool negative = total < 0;
  // The sign comes off first, so division and remainder see no negative number: -3725 seconds
  // becomes "-01:02:05".
  const auto magnitude = negative ? -total : total;
  char text[40];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "",
                static_cast<long long>(magnitude / 3600),
                static_cast<long long>((magnitude / 60) % 60),
                static_cast<long long>(magnitude % 60));
  return text;
}

int roundedPercent(double progress) { return static_cast<int>(std::round(progress * 100.0)); }

}  // namespace vimo
