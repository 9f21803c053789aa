#pragma once

#include <functional>
#include <string>

#include "app/features/reports/domain/report.h"
#include "app/features/reports/presentation/report_table.h"

namespace vimo {

// Each format of a report as the bytes of its file. Names are data in every
// one: escaped as text in HTML, neutralised as formulas in CSV, escaped as
// RFC 5545 text in iCalendar.

// The report as a spreadsheet reads it, its columns named as `table` names
// them. A first column, `kind`, says what each row is: "line", "subtotal"
// (a section's sum) or "total", so a sum over the lines never counts a sum
// twice. Times are decimal hours, money plain numbers with their currency in
// a column of its own, a point before the decimals; a line or sum in several
// currencies takes one row more per further currency, with its money alone.
std::string reportCsv(const Report& report, const ReportTable& table);

// One self-contained, printable page: inline CSS, no script, no link out.
std::string reportHtml(const ReportTable& table, const std::string& language);

// A PDF through cairo and pango, on A4 or US Letter, one table per section,
// the header repeated on each page a table runs onto.
std::string reportPdf(const ReportTable& table, bool letterPaper);

// The sessions of the period as iCalendar events (RFC 5545): UID,
// DTSTART/DTEND in UTC, SUMMARY "Project / Task", the active time in
// DESCRIPTION. `stampedAt` is the file's DTSTAMP.
std::string sessionsIcs(const ReportData& data, const ReportOptions& options,
                        const ReportLabels& labels,
                        const std::function<std::string(const WorkSession&)>& describe,
                        LocalDateTime stampedAt);

}  // namespace vimo
