#include "app/features/reports/presentation/report_export.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>

#include "app/core/l10n/number_formatter.h"
#include "app/core/utils/format_hms.h"
#include "app/features/reports/data/report_writers.h"
#include "app/features/reports/presentation/report_table.h"

namespace vimo {
namespace {

// "fr_FR.UTF-8@euro" → "fr_FR". A locale that names no region ("C.UTF-8",
// "POSIX", "en") says nothing of paper: the page is then A4, the world's
// size, rather than what a language's most populous country uses.
std::string localeRegion(const std::string& locale) {
  const auto bare = locale.substr(0, locale.find_first_of(".@"));
  return bare.find('_') == std::string::npos ? std::string() : bare;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `file` is `folder` or lies below it, once both are resolved.
bool isWithin(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ignored;
  const auto resolvedFile = std::filesystem::weakly_canonical(file, ignored);
  const auto resolvedFolder = std::filesystem::weakly_canonical(folder, ignored);
  auto f = resolvedFile.begin();
  for (auto d = resolvedFolder.begin(); d != resolvedFolder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == resolvedFile.end() || *f != *d) return false;
  }
  return true;
}

// A hard link, or the folder reached through a bind mount, has another name
// than the data folder's files but is the same file.
bool isAFileOf(const struct stat& output, const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    struct stat info {};
    if (::stat(it->path().c_str(), &info) == 0 && sameFile(info, output)) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> reportOutputRefusal(const std::filesystem::path& file,
                                               const std::filesystem::path& dataFolder,
                                               const AppLocalizations& texts) {
  struct stat link {};
  if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
    return texts.reportOutputIsALink(file.string());
  if (dataFolder.empty()) return std::nullopt;
  struct stat output {};
  if (isWithin(file, dataFolder) ||
      (::stat(file.c_str(), &output) == 0 && isAFileOf(output, dataFolder)))
    return texts.reportOutputIsTheProgramsOwn(file.string());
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
      return reportCsv(table);
    case ReportFormat::html:
      return reportHtml(table, texts.localeName());
    case ReportFormat::pdf: {
      const auto region = localeRegion(paperLocale);
      return reportPdf(table, !region.empty() && NumberFormatter::usesLetterPaper(region));
    }
    case ReportFormat::ics:
      break;
  }
  return {};
}

void writeReportFile(const std::filesystem::path& file, const std::string& bytes) {
  GError* error = nullptr;
  if (g_file_set_contents(file.c_str(), bytes.data(), static_cast<gssize>(bytes.size()), &error) ==
      FALSE) {
    const std::string reason = error != nullptr ? error->message : file.string();
    g_clear_error(&error);
    throw std::runtime_error(reason);
  }
}

std::string environmentPaperLocale() {
  for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

}  // namespace vimo
