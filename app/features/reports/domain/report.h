#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/reports/domain/hourly_rate.h"
#include "app/features/reports/domain/report_options.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// What a report is made of: the stored sessions with the names of every
// project and task (archived ones too: their time was tracked) and the rates.
struct ReportData {
  struct TaskInfo {
    std::int64_t projectId = 0;
    std::string name;
  };
  std::vector<WorkSession> sessions;
  std::map<std::int64_t, std::string> projectNames;
  std::map<std::int64_t, TaskInfo> tasks;
  std::map<std::int64_t, HourlyRate> projectRates;
  std::map<std::int64_t, HourlyRate> taskRates;
};

// The words a report needs that are not names.
struct ReportLabels {
  std::string noProject;
  std::string noTask;
  std::function<std::string(LocalDateTime)> day;
};

struct ReportAmount {
  std::int64_t hundredths = 0;  // of the currency's unit
  std::string currency;

  friend bool operator==(const ReportAmount&, const ReportAmount&) = default;
};

// One row's figures, or a sum of rows. Every sum is the sum of the figures of
// its rows as they are shown: billed time in whole seconds (whole minutes
// once rounded), hours in hundredths, money in hundredths.
struct ReportFigures {
  std::int64_t trackedSeconds = 0;
  std::int64_t billedSeconds = 0;
  // The billed hours that carry a rate: the hours the amounts are for. A
  // line mixing rated and unrated tasks counts only its rated share here.
  std::int64_t ratedHundredthsOfHour = 0;
  std::vector<ReportAmount> amounts;  // one per currency, by currency code

  void add(const ReportFigures& other);
  friend bool operator==(const ReportFigures&, const ReportFigures&) = default;
};

struct ReportLine {
  std::string label;
  ReportFigures figures;
  // The line's hourly rate when it has exactly one; none when it has no rate
  // or several (tasks with their own rate on one day).
  std::optional<HourlyRate> rate;
  // What its sessions were for, in time order: where lines are days, each
  // session's note; where they are tasks, each note once. Its sessions'
  // tags, each once, as first typed.
  std::vector<std::string> notes;
  std::vector<std::string> tags;
};

struct ReportGroup {
  std::string title;
  std::vector<ReportLine> lines;
  ReportFigures total;
};

struct Report {
  ReportOptions options;
  std::vector<ReportGroup> groups;
  ReportFigures total;
  // Whether any line carries a rate: otherwise no money columns at all.
  bool hasMoney = false;
  // Whether any line has notes or tags: otherwise no Notes column.
  bool hasWords = false;
  std::size_t sessionCount = 0;

  [[nodiscard]] bool empty() const { return groups.empty(); }
};

// The one hourly rate every rated line of a group, or of the whole report,
// has; none when there are several or none. A sum says it as its lines do.
std::optional<HourlyRate> sharedRate(const ReportGroup& group);
std::optional<HourlyRate> sharedRate(const Report& report);

// The report of the sessions that started within the period and belong to
// the chosen projects. Stored sessions are never changed: rounding exists in
// the report only.
Report buildReport(const ReportData& data, const ReportOptions& options,
                   const ReportLabels& labels);

}  // namespace vimo
