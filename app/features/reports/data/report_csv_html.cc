/*
 * Writes a report as CSV or as a single HTML page, each built up in one string. The CSV takes its
 * figures from the Report and only its headings and labels from the ReportTable, so its numbers
 * keep a plain form; the HTML uses the table's ready texts alone. CSV text goes through csvCell()
 * and HTML text through escaped(), so a name cannot break the layout around it.
 */
#include <glib.h>

#include <cstdio>

#include "app/core/utils/csv_cell.h"
#include "app/features/reports/data/report_writers.h"

namespace vimo {
namespace {

// Quotes are escaped too, so the result also fits inside a quoted attribute, as the page's `lang`.
// GLib allocates the markup, which is freed once it is copied.
std::string escaped(const std::string& text) {
  gchar* markup = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string result(markup);
  g_free(markup);
  return result;
}

// `words`: the row's Notes cell, text like its name (none: the table has no
// Notes column).
void htmlRow(std::string& out, const ReportTable::Row& row, const char* cell, const char* kind,
             const std::string* words = nullptr) {
  out += std::string("<tr class=\"") + kind + "\">";
  // The first column holds the label; those after it get class "n", which aligns them right as
  // figures.
  for (std::size_t i = 0; i < row.size(); ++i) {
    out += std::string("<") + cell + (i > 0 ? " class=\"n\"" : "") + ">" + escaped(row[i]) + "</" +
           cell + ">";
  }
  if (words != nullptr)
    out += std::string("<") + cell + " class=\"notes\">" + escaped(*words) + "</" + cell + ">";
  out += "</tr>\n";
}

// The selectors rely on the class names written by htmlRow() and reportHtml(), so they change
// together. In print, the header group repeats a table's headings on each page and rows are kept
// from splitting.
const char* const kStyle = R"(
body { font-family: "Cantarell", "Noto Sans", "DejaVu Sans", sans-serif; color: #1c1b1f;
       margin: 2em auto; max-width: 60em; padding: 0 1em; }
h1 { font-size: 1.6em; margin: 0; }
p.meta { color: #555; margin: 0.2em 0; }
h2 { font-size: 1.15em; margin: 1.6em 0 0.4em; }
table { border-collapse: collapse; width: 100%; }
th, td { padding: 0.3em 0.6em; text-align: left; border-bottom: 1px solid #ddd; }
th { background: #f0eef4; }
.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
tr.total td { font-weight: bold; border-top: 2px solid #888; }
td.notes { color: #444; font-size: 0.92em; }
section.grand { margin-top: 2em; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print { body { margin: 0; max-width: none; } }
)";

}  // namespace

namespace {

std::string decimal(std::int64_t value, std::int64_t unit, int places) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", places,
                static_cast<double>(value) / static_cast<double>(unit));
  return text;
}

// The sign is written apart from the digits: -5 divided by 100 is 0, which would lose it, while
// this gives "-0.05". The remainder is padded to two digits, so 1205 becomes "12.05".
std::string hundredths(std::int64_t value) {
  const bool negative = value < 0;
  const auto magnitude = negative ? -value : value;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", negative ? "-" : "",
                static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
  return text;
}

// What a line's sessions were for: its notes, and its tags, each cell made
// safe as a name is. Sums and further currencies have none.
std::string wordsCells(const ReportLine* line) {
  // Two empty cells, so that the row keeps as many columns as the header.
  if (line == nullptr) return ",,";
  std::string notes;
  for (const auto& note : line->notes) notes += (notes.empty() ? "" : "; ") + note;
  std::string tags;
  for (const auto& tag : line->tags) tags += (tags.empty() ? "" : ", ") + tag;
  return "," + csvCell(notes) + "," + csvCell(tags);
}

// One row per currency of `figures`, the times on the first only; `words`:
// whether the table has the notes' columns, and `line` the line they are of.
void figureRows(std::string& out, const char* kind, const std::string& group,
                const std::string& label, const ReportFigures& figures,
                const std::optional<HourlyRate>& rate, bool money, bool words,
                const ReportLine* line = nullptr) {
  // Kind, group and label are repeated on each currency's row, so every row can be read by itself.
  auto start = [&] { out += std::string(kind) + "," + csvCell(group) + "," + csvCell(label); };
  start();
  // Seconds become hours: 5400 are 1.5.
  out += "," + decimal(figures.trackedSeconds, 3600, 4) + "," +
         decimal(figures.billedSeconds, 3600, 4);
  // The cells are rated hours, rate, currency and amount. A missing rate or amount leaves its
  // cells empty instead of moving the later ones.
  if (money) {
    out += "," + hundredths(figures.ratedHundredthsOfHour);
    out += "," + (rate ? hundredths(rate->hundredthsPerHour) : std::string());
    const auto* first = figures.amounts.empty() ? nullptr : &figures.amounts.front();
    out += "," + (first != nullptr ? csvCell(first->currency) : std::string()) + "," +
           (first != nullptr ? hundredths(first->hundredths) : std::string());
  }
  if (words) out += wordsCells(line);
  out += "\r\n";
  for (std::size_t i = 1; money && i < figures.amounts.size(); ++i) {
    start();
    // Four empty cells stand for tracked, billed and rated hours and the rate; the fifth comma
    // opens the currency's cell. Leaving the times out keeps a sum over the column from counting
    // them once per currency.
    out += ",,,,," + csvCell(figures.amounts[i].currency) + "," +
           hundredths(figures.amounts[i].hundredths);
    if (words) out += wordsCells(nullptr);
    out += "\r\n";
  }
}

}  // namespace

std::string reportCsv(const Report& report, const ReportTable& table) {
  std::string out = "kind," + csvCell(table.groupHeader);
  // Headings 0 to 4 stand over the label, tracked, billed and rated hours and the rate, in the
  // order figureRows() writes them. The currency's heading goes in after index 4; a shorter header
  // never gets it.
  for (std::size_t i = 0; i < table.header.size(); ++i) {
    out += "," + csvCell(table.header[i]);
    // The currency beside the amount, before it.
    if (i == 4) out += "," + csvCell(table.currencyHeader);
  }
  const bool words = report.hasWords;
  if (words) out += "," + csvCell(table.notesHeader) + "," + csvCell(table.tagsHeader);
  out += "\r\n";
  for (const auto& group : report.groups) {
    for (const auto& line : group.lines)
      figureRows(out, "line", group.title, line.label, line.figures, line.rate, report.hasMoney,
                 words, &line);
    // No line is passed for a sum, so its notes and tags stay empty.
    figureRows(out, "subtotal", group.title, table.totalLabel, group.total, sharedRate(group),
               report.hasMoney, words);
  }
  // A report without groups ends after its header row.
  if (!report.groups.empty())
    figureRows(out, "total", "", table.totalLabel, report.total, sharedRate(report),
               report.hasMoney, words);
  return out;
}

std::string reportHtml(const ReportTable& table, const std::string& language) {
  std::string out = "<!DOCTYPE html>\n<html lang=\"" + escaped(language) +
                    "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                    escaped(table.title + " · " + table.period) + "</title>\n<style>" + kStyle +
                    "</style>\n</head>\n<body>\n";
  out += "<h1>" + escaped(table.title) + "</h1>\n";
  out += "<p class=\"meta period\">" + escaped(table.period) + "</p>\n";
  out += "<p class=\"meta generated\">" + escaped(table.generated) + "</p>\n";
  if (!table.rounding.empty())
    out += "<p class=\"meta rounding\">" + escaped(table.rounding) + "</p>\n";
  if (!table.emptyNote.empty()) out += "<p class=\"empty\">" + escaped(table.emptyNote) + "</p>\n";
  const bool notes = !table.notesHeader.empty();
  // Passing `none` writes an empty notes cell, passing a null pointer writes no cell at all. Rows
  // under a notes heading therefore need `none` when they have no words.
  const std::string none;
  for (const auto& section : table.sections) {
    out += "<section>\n<h2>" + escaped(section.title) + "</h2>\n<table>\n<thead>\n";
    htmlRow(out, table.header, "th", "header", notes ? &table.notesHeader : nullptr);
    out += "</thead>\n<tbody>\n";
    for (std::size_t i = 0; i < section.rows.size(); ++i) {
      // `words` may be shorter than `rows`; the rows beyond its end get an empty cell.
      const auto* words = i < section.words.size() ? &section.words[i] : &none;
      htmlRow(out, section.rows[i], "td", "line", notes ? words : nullptr);
    }
    for (const auto& row : section.total) htmlRow(out, row, "td", "total", notes ? &none : nullptr);
    out += "</tbody>\n</table>\n</section>\n";
  }
  if (!table.sections.empty()) {
    out += "<section class=\"grand\">\n<table>\n<thead>\n";
    // The grand total has a table of its own with the same headings, except that the first and the
    // notes' are blank. Clearing the first needs a header of at least one column whenever there
    // are sections.
    auto header = table.header;
    header[0].clear();
    htmlRow(out, header, "th", "header", notes ? &none : nullptr);
    out += "</thead>\n<tbody>\n";
    for (const auto& row : table.total) htmlRow(out, row, "td", "total", notes ? &none : nullptr);
    out += "</tbody>\n</table>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vimo
