#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/core/l10n/app_localizations.h"
#include "app/features/reports/domain/report.h"

namespace vimo {

// The file of a report in one format, in `texts`' language; the page size
// follows `paperLocale`'s region (LC_PAPER-style), else the language's.
std::string renderReport(const ReportData& data, const ReportOptions& options, ReportFormat format,
                         const AppLocalizations& texts, LocalDateTime now,
                         const std::string& paperLocale);

// Writes the file whole or not at all (a temporary file renamed over it);
// throws std::runtime_error with the reason.
void writeReportFile(const std::filesystem::path& file, const std::string& bytes);

// Why a report must not be written to `file` (see clashWithOwnFiles), in
// `texts`' language, or nothing.
std::optional<std::string> reportOutputRefusal(const std::filesystem::path& file,
                                               const std::filesystem::path& dataFolder,
                                               const AppLocalizations& texts);

// The desktop's paper locale from the environment (LC_ALL, LC_PAPER, LANG).
std::string environmentPaperLocale();

}  // namespace vimo
