#pragma once

#include <string>
#include <vector>

#include "app/core/l10n/app_localizations.h"
#include "app/features/reports/domain/report.h"

namespace vimo {

// A report as the words and figures every format shows, made once so the
// dialog's preview, the PDF, the HTML and the CSV cannot disagree.
struct ReportTable {
  using Row = std::vector<std::string>;
  struct Section {
    std::string title;
    std::vector<Row> rows;
    // The section's total: one row, and one more per further currency.
    std::vector<Row> total;
    // Beside each row of `rows`, what its sessions were for (empty: nothing).
    std::vector<std::string> words;
  };

  std::string title;           // "Report"
  std::string period;          // "Dec 1, 2026 – Dec 31, 2026"
  std::string generated;       // "Generated on Dec 16, 2026"
  std::string rounding;        // "Rounding: 15 min, up, per session", or empty
  Row header;                  // the first column names the lines: task, day or project
  std::string groupHeader;     // what the sections are: "Project" or "Day"
  std::string currencyHeader;  // "Currency", the spreadsheet's column beside the amount
  std::string totalLabel;      // "Total"
  std::string notesHeader;     // "Notes", when any line has notes or tags; else empty
  std::string tagsHeader;      // "Tags", the spreadsheet's column beside the notes
  std::vector<Section> sections;
  std::vector<Row> total;
  std::string emptyNote;  // said when nothing was tracked
  // A page's foot, with "{page}" and "{pages}" for its numbers: "Page {page} of {pages}".
  std::string pageOf;

  // Columns that hold figures (right-aligned): all but the first.
  [[nodiscard]] std::size_t columns() const { return header.size(); }
};

// A line's notes and tags as one text: "Login fix; Review #client #call".
std::string wordsText(const ReportLine& line);

// "1:05" for whole minutes, "1:05:09" with seconds.
std::string hoursMinutes(std::int64_t seconds);
std::string hoursMinutesSeconds(std::int64_t seconds);

// The labels a report's lines need in `texts`' language: days as the
// locale writes them.
ReportLabels reportLabels(const AppLocalizations& texts);

ReportTable reportTable(const Report& report, const AppLocalizations& texts,
                        LocalDateTime generatedAt);

}  // namespace vimo
