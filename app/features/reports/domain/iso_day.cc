#include "app/features/reports/domain/iso_day.h"

#include <cstdio>
#include <string>

namespace vimo {

std::string isoDay(LocalDateTime day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year(), day.month(), day.day());
  return text;
}

std::optional<LocalDateTime> parseIsoDay(const std::string& text) {
  // Digits where the form has them: scanf alone takes "-001-01-01" as year -1.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  const int year = std::stoi(text.substr(0, 4));
  const int month = std::stoi(text.substr(5, 2));
  const int day = std::stoi(text.substr(8, 2));
  // Stored instants start at the epoch; a year before it holds nothing.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  // At noon: no daylight-saving change moves noon into another day.
  const auto date = LocalDateTime::local(year, month, day, 12);
  if (date.year() != year || date.month() != month || date.day() != day) return std::nullopt;
  return date.startOfDay();
}

}  // namespace vimo
