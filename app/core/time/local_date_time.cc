/*
 * Converts between a count of microseconds and local calendar fields. Reading goes through
 * fields(), which looks up the time zone afresh on each call, and building goes through local(),
 * which hands the fields to mktime. The calendar steps chain the two: they take one Fields value,
 * change it and rebuild the instant, so the length of a day comes from the zone's rules.
 */
#include "app/core/time/local_date_time.h"

#include <cstdio>
#include <ctime>

namespace vimo {
namespace {

// Rounds down where C++ division truncates towards zero: floorDiv(-1, 12) is -1, not 0. Instants
// before 1970 and months before 1900 depend on it.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const auto q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The month must be 1 to 12, since it indexes the table directly.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

struct LocalDateTime::Fields {
  std::tm tm{};
  int microsecond = 0;
};

LocalDateTime::Fields LocalDateTime::fields() const {
  Fields f;
  const std::time_t secs = static_cast<std::time_t>(floorDiv(_us, 1'000'000));
  // Flooring the seconds keeps this in 0..999999 before 1970 too: for _us = -1, secs is -1 and the
  // microsecond 999999.
  f.microsecond = static_cast<int>(_us - static_cast<std::int64_t>(secs) * 1'000'000);
  localtime_r(&secs, &f.tm);
  return f;
}

long LocalDateTime::utcOffsetSeconds() const { return fields().tm.tm_gmtoff; }

LocalDateTime LocalDateTime::local(int year, int month, int day, int hour, int minute, int second,
                                   int microsecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the zone decide whether summer time applies
  const std::time_t secs = mktime(&tm);
  // tm has no place for microseconds, so they are added afterwards, and a value above 999999
  // carries into the seconds.
  return LocalDateTime(static_cast<std::int64_t>(secs) * 1'000'000 + microsecond);
}

int LocalDateTime::year() const { return fields().tm.tm_year + 1900; }
int LocalDateTime::month() const { return fields().tm.tm_mon + 1; }
int LocalDateTime::day() const { return fields().tm.tm_mday; }
int LocalDateTime::hour() const { return fields().tm.tm_hour; }
int LocalDateTime::minute() const { return fields().tm.tm_min; }
int LocalDateTime::second() const { return fields().tm.tm_sec; }
int LocalDateTime::microsecond() const { return fields().microsecond; }
int LocalDateTime::weekday() const {
  const int wday = fields().tm.tm_wday;
  return wday == 0 ? 7 : wday;
}

long LocalDateTime::civilDay() const {
  // Howard Hinnant's days_from_civil.
  const auto f = fields();
  long y = f.tm.tm_year + 1900;
  const unsigned m = static_cast<unsigned>(f.tm.tm_mon + 1);
  const unsigned d = static_cast<unsigned>(f.tm.tm_mday);
  // Years start in March here, which puts the leap day last, so doy needs no leap test. For
  // 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and the result is 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long>(doe) - 719468;
}

LocalDateTime LocalDateTime::startOfDay() const {
  const auto f = fields();
  return local(f.tm.tm_year + 1900, f.tm.tm_mon + 1, f.tm.tm_mday);
}

LocalDateTime LocalDateTime::addDays(int days) const {
  const auto f = fields();
  return local(f.tm.tm_year + 1900, f.tm.tm_mon + 1, f.tm.tm_mday + days, f.tm.tm_hour, f.tm.tm_min,
               f.tm.tm_sec, f.microsecond);
}

LocalDateTime LocalDateTime::addMonths(int months) const {
  const auto f = fields();
  // Months counted from January 1900. 31 January 2026 plus one month gives 1513, so year 2026,
  // month 2. The day is cut to 28 before local() sees it, because mktime would carry 31 February
  // into March.
  const int monthIndex = f.tm.tm_year * 12 + f.tm.tm_mon + months;
  const int year = static_cast<int>(floorDiv(monthIndex, 12)) + 1900;
  const int month = static_cast<int>(monthIndex - floorDiv(monthIndex, 12) * 12) + 1;
  const int day = std::min(f.tm.tm_mday, daysInMonth(year, month));
  return local(year, month, day, f.tm.tm_hour, f.tm.tm_min, f.tm.tm_sec, f.microsecond);
}

bool LocalDateTime::isSameDay(const LocalDateTime& other) const {
  const auto a = fields();
  const auto b = other.fields();
  // The year is compared too, because tm_yday starts again at 0 each January.
  return a.tm.tm_year == b.tm.tm_year && a.tm.tm_yday == b.tm.tm_yday;
}

std::string LocalDateTime::toString() const {
  const auto f = fields();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06d", f.tm.tm_year + 1900,
                f.tm.tm_mon + 1, f.tm.tm_mday, f.tm.tm_hour, f.tm.tm_min, f.tm.tm_sec,
                f.microsecond);
  return text;
}

}  // namespace vimo
