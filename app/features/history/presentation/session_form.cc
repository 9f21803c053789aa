/*
 * Writes a LocalDateTime as the text of a date and a time field, and reads such text back into an
 * instant. fieldsInstant compares the fields with what dateField and timeField write and passes
 * only changed text to parseDateTime, so a new format also changes what counts as untouched.
 * spanText and targetText describe a session in words.
 */
#include "app/features/history/presentation/session_form.h"

#include <cstdio>
#include <regex>

namespace vimo {

std::string dateField(LocalDateTime when) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", when.year(), when.month(), when.day());
  return text;
}

std::string timeField(LocalDateTime when) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", when.hour(), when.minute());
  return text;
}

namespace {

bool reads(LocalDateTime when, int year, int month, int day, int hour, int minute) {
  return when.year() == year && when.month() == month && when.day() == day && when.hour() == hour &&
         when.minute() == minute;
}

}  // namespace

std::optional<LocalDateTime> parseDateTime(const std::string& date, const std::string& time,
                                           std::optional<LocalDateTime> near) {
  // The whole text must match: "09:30 x" is refused, while "9h05" reads as 9 and 05. The digit
  // counts also keep the stoi calls below within int.
  static const std::regex datePattern(R"(\s*(\d{4})-(\d{1,2})-(\d{1,2})\s*)");
  static const std::regex timePattern(R"(\s*(\d{1,2})[:h](\d{2})\s*)");
  std::smatch d;
  std::smatch t;
  if (!std::regex_match(date, d, datePattern) || !std::regex_match(time, t, timePattern)) {
    return std::nullopt;
  }
  const int year = std::stoi(d[1]);
  const int month = std::stoi(d[2]);
  const int day = std::stoi(d[3]);
  const int hour = std::stoi(t[1]);
  const int minute = std::stoi(t[2]);
  // Day 31 passes for every month here; reads() below refuses 31 April.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) {
    return std::nullopt;
  }
  auto result = LocalDateTime::local(year, month, day, hour, minute);
  // mktime moves 31 February to March and a skipped 02:30 to 03:30: what
  // comes back must read as what was typed.
  if (!reads(result, year, month, day, hour, minute)) return std::nullopt;
  if (near) {
    // An hour the clock repeats: the same wall-clock reading an hour apart.
    const auto distance = [&](LocalDateTime t) { return t < *near ? *near - t : t - *near; };
    // With near at the second 02:30 and result at the first, an hour later reads the same and lies
    // at distance 0, so it wins. A tie keeps result.
    for (const auto other : {result - std::chrono::hours(1), result + std::chrono::hours(1)}) {
      if (reads(other, year, month, day, hour, minute) && distance(other) < distance(result)) {
        result = other;
      }
    }
  }
  return result;
}

std::optional<LocalDateTime> fieldsInstant(const std::string& date, const std::string& time,
                                           LocalDateTime shown) {
  // Filled from 09:30:42, an untouched "09:30" gives back 09:30:42; retyped as "9:30" it differs
  // and is parsed to the bare minute.
  if (date == dateField(shown) && time == timeField(shown)) return shown;
  return parseDateTime(date, time, shown);
}

std::string spanText(LocalDateTime start, LocalDateTime end) {
  // No-break spaces: a message that quotes the span never breaks it in two.
  return timeField(start) + "\u00a0–\u00a0" + timeField(end);
}

std::string targetText(const HistoryEntry& entry) {
  if (entry.project.empty()) return {};
  if (entry.task.empty()) return entry.project;
  return entry.project + " / " + entry.task;
}

}  // namespace vimo
