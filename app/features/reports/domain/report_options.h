#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/time/local_date_time.h"

namespace vimo {

// The days a report covers, both included; a session belongs to the day it
// started on, as on the statistics screen and in History.
struct ReportPeriod {
  LocalDateTime firstDay;  // local midnight
  LocalDateTime lastDay;   // local midnight

  // Midnight after the last day: the end of the sessions' start range.
  [[nodiscard]] LocalDateTime end() const { return lastDay.addDays(1); }

  static ReportPeriod days(LocalDateTime first, LocalDateTime last) {
    return {first.startOfDay(), last.startOfDay()};
  }
};

enum class ReportPreset { thisWeek, lastWeek, thisMonth, lastMonth, thisYear };

// The named periods around `today`; weeks begin on Monday.
ReportPeriod presetPeriod(ReportPreset preset, LocalDateTime today);

// Tables per project with a line per task, per project with a line per day,
// or per day with a line per project.
enum class ReportGrouping { projectTask, projectDay, dayProject };

enum class RoundingDirection { up, nearest, down };

// What one rounding applies to: each session, each day's time on one target
// (project and task), or each target's time over the period. A unit never
// spans two lines: one coarser than a line is taken within the line.
enum class RoundingGranularity { session, dayAndTarget, target };

struct RoundingRule {
  int stepMinutes = 0;  // 0: no rounding
  RoundingDirection direction = RoundingDirection::up;
  RoundingGranularity granularity = RoundingGranularity::session;

  [[nodiscard]] bool none() const { return stepMinutes <= 0; }
  // The steps the dialog and the command line offer.
  static bool allowedStep(int minutes);
  // `seconds` rounded to the step, in whole seconds.
  [[nodiscard]] std::int64_t apply(std::int64_t seconds) const;

  friend bool operator==(const RoundingRule&, const RoundingRule&) = default;
};

enum class ReportFormat { pdf, html, csv, ics };

struct ReportOptions {
  ReportPeriod period;
  // Empty: every project, and the sessions without one.
  std::set<std::int64_t> projectIds;
  // Empty: every session; otherwise those carrying any of these tags
  // (compared as tags are: "Client" is "client").
  std::vector<std::string> tags;
  ReportGrouping grouping = ReportGrouping::projectTask;
  RoundingRule rounding;
};

}  // namespace vimo
