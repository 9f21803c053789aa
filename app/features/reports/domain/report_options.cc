/*
 * Turns a named period into its first and last day, and rounds seconds to a step, both as plain
 * arithmetic without shared state.
 */
#include "app/features/reports/domain/report_options.h"

#include <array>

namespace vimo {

ReportPeriod presetPeriod(ReportPreset preset, LocalDateTime today) {
  const auto midnight = today.startOfDay();
  const auto monday = midnight.addDays(-(today.weekday() - 1));
  const auto firstOfMonth = LocalDateTime::local(today.year(), today.month(), 1);
  switch (preset) {
    case ReportPreset::thisWeek:
      return {monday, monday.addDays(6)};
    case ReportPreset::lastWeek:
      return {monday.addDays(-7), monday.addDays(-1)};
    case ReportPreset::thisMonth:
      // Counting from the 1st lets addMonths land on a day every month has; the day before the
      // next 1st is then the month's last, whatever its length.
      return {firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)};
    case ReportPreset::lastMonth:
      return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
    case ReportPreset::thisYear:
      return {LocalDateTime::local(today.year(), 1, 1), LocalDateTime::local(today.year(), 12, 31)};
  }
  return {midnight, midnight};
}

bool RoundingRule::allowedStep(int minutes) {
  constexpr std::array kSteps{1, 5, 6, 10, 15, 30, 60};
  for (int step : kSteps) {
    if (step == minutes) return true;
  }
  return false;
}

std::int64_t RoundingRule::apply(std::int64_t seconds) const {
  // The formulas below rely on division truncating toward zero, so they are kept to positive
  // values.
  if (none() || seconds <= 0) return seconds;
  const std::int64_t step = std::int64_t{stepMinutes} * 60;
  switch (direction) {
    case RoundingDirection::up:
      // With a 15-minute step (900 s), 3601 gives 4500 / 900 * 900 = 4500, while 3600 stays 3600.
      return (seconds + step - 1) / step * step;
    case RoundingDirection::nearest:
      // Halves go up, as a client expects of "nearest".
      return (seconds + step / 2) / step * step;
    case RoundingDirection::down:
      return seconds / step * step;
  }
  return seconds;
}

}  // namespace vimo
