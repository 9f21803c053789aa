#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <string>

namespace vimo {

// Durations are signed counts of microseconds everywhere in memory.
using Duration = std::chrono::microseconds;

constexpr Duration seconds(std::int64_t n) { return std::chrono::seconds(n); }
constexpr Duration minutes(std::int64_t n) { return std::chrono::minutes(n); }
constexpr Duration milliseconds(std::int64_t n) { return std::chrono::milliseconds(n); }
// Whole seconds in a duration, the part of a second dropped.
constexpr std::int64_t wholeSeconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::seconds>(d).count();
}

// An instant with microsecond resolution whose calendar fields are read in the
// local time zone (TZ). Calendar steps move along the calendar and keep the
// wall-clock time, so a day across a daylight-saving change lasts 23 or 25 hours.
class LocalDateTime {
 public:
  constexpr LocalDateTime() = default;

  static constexpr LocalDateTime fromMicrosecondsSinceEpoch(std::int64_t us) {
    return LocalDateTime(us);
  }
  static constexpr LocalDateTime fromMillisecondsSinceEpoch(std::int64_t ms) {
    return LocalDateTime(ms * 1000);
  }
  // Local wall-clock fields; out-of-range fields carry over (day 32 is the 1st of
  // the next month), like mktime.
  static LocalDateTime local(int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0, int microsecond = 0);

  [[nodiscard]] constexpr std::int64_t microsecondsSinceEpoch() const { return _us; }
  // Rounded towards negative infinity, so instants before 1970 stay ordered.
  [[nodiscard]] constexpr std::int64_t millisecondsSinceEpoch() const {
    return _us >= 0 ? _us / 1000 : -((-_us + 999) / 1000);
  }

  [[nodiscard]] int year() const;
  [[nodiscard]] int month() const;
  [[nodiscard]] int day() const;
  [[nodiscard]] int hour() const;
  [[nodiscard]] int minute() const;
  [[nodiscard]] int second() const;
  [[nodiscard]] int microsecond() const;
  // Monday is 1, Sunday 7.
  [[nodiscard]] int weekday() const;
  // Days since 1970-01-01 of the local calendar date: calendar-day distances
  // that ignore daylight saving, from one time-zone lookup.
  [[nodiscard]] long civilDay() const;

  [[nodiscard]] LocalDateTime startOfDay() const;
  [[nodiscard]] LocalDateTime addDays(int days) const;
  // Keeps the day of the month where it exists, otherwise the month's last day.
  [[nodiscard]] LocalDateTime addMonths(int months) const;
  [[nodiscard]] bool isSameDay(const LocalDateTime& other) const;

  // How far local time is ahead of UTC at this instant, in seconds (summer
  // time included): 3600 in Paris in winter.
  [[nodiscard]] long utcOffsetSeconds() const;

  // "2026-12-15 08:30:00.000000" in local time, for messages and tests.
  [[nodiscard]] std::string toString() const;

  constexpr LocalDateTime operator+(Duration d) const { return LocalDateTime(_us + d.count()); }
  constexpr LocalDateTime operator-(Duration d) const { return LocalDateTime(_us - d.count()); }
  constexpr Duration operator-(const LocalDateTime& other) const {
    return Duration(_us - other._us);
  }
  constexpr auto operator<=>(const LocalDateTime&) const = default;

 private:
  constexpr explicit LocalDateTime(std::int64_t us) : _us(us) {}
  struct Fields;
  [[nodiscard]] Fields fields() const;

  std::int64_t _us = 0;
};

}  // namespace vimo
