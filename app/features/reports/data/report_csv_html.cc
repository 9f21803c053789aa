/*
 * A finished report table is written out as text in two forms: CSV lines with the section as an
 * extra first column, or a complete HTML page with its style inside. Both walk the table in the
 * same order, through the sections with their rows and totals and then the grand total, and append
 * to one string through a row helper. Cell texts are escaped in those helpers, so callers hand
 * them over raw.
 */
#include <glib.h>

#include "app/core/utils/csv_cell.h"
#include "app/features/reports/data/report_writers.h"

namespace vimo {
namespace {

// A row of three cells gives four columns, as the section goes in front. The header line passes
// the group header in that place, which keeps the columns aligned.
void csvRow(std::string& out, const std::string& section, const ReportTable::Row& row) {
  out += csvCell(section);
  for (const auto& cell : row) out += "," + csvCell(cell);
  out += "\r\n";
}

// GLib allocates the escaped copy, so it is freed here once copied. Quotes are escaped too, which
// lets the result stand inside an attribute value such as `lang`.
std::string escaped(const std::string& text) {
  gchar* markup = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
  std::string result(markup);
  g_free(markup);
  return result;
}

// `cell` is the tag, th or td, and `kind` the row's class; both go in unescaped and must be fixed
// names. Columns after the first get class "n", which the style aligns right.
void htmlRow(std::string& out, const ReportTable::Row& row, const char* cell, const char* kind) {
  out += std::string("<tr class=\"") + kind + "\">";
  for (std::size_t i = 0; i < row.size(); ++i) {
    out += std::string("<") + cell + (i > 0 ? " class=\"n\"" : "") + ">" + escaped(row[i]) + "</" +
           cell + ">";
  }
  out += "</tr>\n";
}

// The class names here must match those written by htmlRow and reportHtml. The table-header-group
// rule repeats a table's header on each printed page it runs over.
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
section.grand { margin-top: 2em; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
@media print { body { margin: 0; max-width: none; } }
)";

}  // namespace

std::string reportCsv(const ReportTable& table) {
  std::string out;
  csvRow(out, table.groupHeader, table.header);
  for (const auto& section : table.sections) {
    // The title is repeated on each line, totals included, so a line keeps its section when a
    // spreadsheet sorts or filters it.
    for (const auto& row : section.rows) csvRow(out, section.title, row);
    for (const auto& row : section.total) csvRow(out, section.title, row);
  }
  for (const auto& row : table.total) csvRow(out, "", row);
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
  for (const auto& section : table.sections) {
    out += "<section>\n<h2>" + escaped(section.title) + "</h2>\n<table>\n<thead>\n";
    // Each section is a table of its own and therefore needs its own header.
    htmlRow(out, table.header, "th", "header");
    out += "</thead>\n<tbody>\n";
    for (const auto& row : section.rows) htmlRow(out, row, "td", "line");
    for (const auto& row : section.total) htmlRow(out, row, "td", "total");
    out += "</tbody>\n</table>\n</section>\n";
  }
  // With no sections there is nothing to sum up, and the page ends after the notes.
  if (!table.sections.empty()) {
    out += "<section class=\"grand\">\n<table>\n<thead>\n";
    // A copy, because the table is const and only this header loses its first cell.
    auto header = table.header;
    header[0].clear();
    htmlRow(out, header, "th", "header");
    out += "</thead>\n<tbody>\n";
    for (const auto& row : table.total) htmlRow(out, row, "td", "total");
    out += "</tbody>\n</table>\n</section>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace vimo
