/*
 * Turns report data into the bytes of one output format and puts them on disk. CSV, HTML and PDF
 * are made from a table of localized text built from the computed report, while the calendar
 * format skips both and is written straight from the data. Checking the target path, rendering and
 * writing share no state, so a caller has to ask for the refusal before it writes: the writing
 * function does not ask.
 */
#include "app/features/reports/presentation/report_export.h"

#include <glib.h>

#include <cstdlib>
#include <stdexcept>

#include "app/core/l10n/number_formatter.h"
#include "app/core/platform/own_files.h"
#include "app/core/utils/format_hms.h"
#include "app/features/reports/data/report_writers.h"
#include "app/features/reports/presentation/report_table.h"

namespace vimo {
namespace {

// "fr_FR.UTF-8@euro" → "fr_FR". A locale that names no region ("C.UTF-8",
// "POSIX", "en") says nothing of paper: the page is then A4, the world's
// size, rather than what a language's most populous country uses.
std::string localeRegion(const std::string& locale) {
  // With neither a dot nor an at-sign the search gives npos, and substr then keeps the whole name.
  const auto bare = locale.substr(0, locale.find_first_of(".@"));
  return bare.find('_') == std::string::npos ? std::string() : bare;
}

}  // namespace

std::optional<std::string> reportOutputRefusal(const std::filesystem::path& file,
                                               const std::filesystem::path& dataFolder,
                                               const AppLocalizations& texts) {
  switch (clashWithOwnFiles(file, dataFolder)) {
    case OwnFileClash::link:
      return texts.reportOutputIsALink(file.string());
    case OwnFileClash::programsFile:
      return texts.reportOutputIsTheProgramsOwn(file.string());
    case OwnFileClash::none:
      break;
  }
  return std::nullopt;
}

std::string renderReport(const ReportData& data, const ReportOptions& options, ReportFormat format,
                         const AppLocalizations& texts, LocalDateTime now,
                         const std::string& paperLocale) {
  const auto labels = reportLabels(texts);
  if (format == ReportFormat::ics) {
    return sessionsIcs(
        data, options, labels,
        [&texts](const WorkSession& session) {
          return texts.activeAndIdle(formatHms(session.active), formatHms(session.idle));
        },
        now);
  }
  const auto report = buildReport(data, options, labels);
  const auto table = reportTable(report, texts, now);
  switch (format) {
    case ReportFormat::csv:
      return reportCsv(report, table);
    case ReportFormat::html:
      return reportHtml(table, texts.localeName());
    case ReportFormat::pdf: {
      const auto region = localeRegion(paperLocale);
      return reportPdf(table, !region.empty() && NumberFormatter::usesLetterPaper(region));
    }
    // Already returned above; listed so that the switch names this format too.
    case ReportFormat::ics:
      break;
  }
  return {};
}

// The length is passed along with the data, so bytes with zeros among them, as a PDF may have, are
// written in full.
void writeReportFile(const std::filesystem::path& file, const std::string& bytes) {
  GError* error = nullptr;
  // Readable by the person alone, as the exports and backups are: a report
  // names clients and what they were billed.
  if (g_file_set_contents_full(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()),
                               G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error) == FALSE) {
    // The message belongs to the GError, so it is copied before the error is freed.
    const std::string reason = error != nullptr ? error->message : file.string();
    g_clear_error(&error);
    throw std::runtime_error(reason);
  }
}

std::string environmentPaperLocale() {
  // The first variable that is set and not empty wins: with LC_ALL empty, LC_PAPER "en_US.UTF-8"
  // and LANG "de_DE.UTF-8", the result is "en_US.UTF-8".
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace vimo
