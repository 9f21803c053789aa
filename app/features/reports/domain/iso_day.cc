/*
 * Converts between a local day and its ten-character text, reading back only what names a real
 * day.
 */
#include "app/features/reports/domain/iso_day.h"

#include <cstdio>

namespace vimo {

std::string isoDay(LocalDateTime day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.day());
  return text;
}

std::optional<LocalDateTime> parseIsoDay(const std::string& text) {
  int year = 0;
  int month = 0;
  int day = 0;
  char rest = 0;
  // The extra %c matches only if something follows the day, making the count 4 instead of 3.
  if (text.size() != 10 ||
      std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3)
    return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // At noon: no daylight-saving change moves noon into another day.
  const auto date = LocalDateTime::local(year, month, day, 12);
  // 2026-02-31 passes the range check above; comparing the parts refuses a date that came out as
  // another day.
  if (date.year() != year || date.month() != month || date.day() != day) return std::nullopt;
  return date.startOfDay();
}

}  // namespace vimo
