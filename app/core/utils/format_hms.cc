/*
 * Turns durations into text by integer arithmetic, and a progress into a percentage. formatHms
 * truncates to whole seconds and keeps the sign, while formatCountdown rounds up and stops at
 * zero.
 */
#include "app/core/utils/format_hms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vimo {

std::string formatHms(Duration duration) {
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(duration).count();
  // Taken after truncation, so minus half a second prints as 00:00:00 with no sign.
  const bool negative = total < 0;
  const auto magnitude = negative ? -total : total;
  char text[40];
  std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "",
                static_cast<long long>(magnitude / 3600),
                static_cast<long long>((magnitude / 60) % 60),
                static_cast<long long>(magnitude % 60));
  return text;
}

std::string formatCountdown(Duration left) {
  const auto ms = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
  // Rounding up comes before the choice of format: 3599001 ms becomes 3600 seconds and prints as
  // 1:00:00, not 60:00.
  const auto seconds = (ms + 999) / 1000;
  char text[40];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>((seconds / 60) % 60),
                  static_cast<long long>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
  }
  return text;
}

int roundedPercent(double progress) { return static_cast<int>(std::round(progress * 100.0)); }

}  // namespace vimo
