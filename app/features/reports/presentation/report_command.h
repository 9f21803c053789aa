#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/core/time/local_date_time.h"

namespace vimo {

// Where the command line's report reads from and what it knows of the desktop.
struct ReportCommandContext {
  std::filesystem::path dataFolder;    // holds the database and settings.json
  std::filesystem::path localeFolder;  // compiled translations
  LocalDateTime now;
  std::string desktopLocale;  // LANG-style, for the interface language
  std::string paperLocale;    // LC_PAPER-style, for the page size
};

struct ReportCommandResult {
  int exitStatus = 0;  // 0 done, 1 refused, 2 wrong usage
  std::string output;  // for stdout
  std::string error;   // for stderr, in the interface language
};

// `vimo-vimo --report --from DATE --to DATE [--project NAME]... [--group G]
// [--round MIN:DIRECTION:UNIT] --format pdf|html|csv|ics --output FILE`:
// reads the database read-only, with or without the program running, and
// writes the file whole (or not at all). `arguments` exclude the program's name.
ReportCommandResult runReportCommand(const std::vector<std::string>& arguments,
                                     const ReportCommandContext& context);

}  // namespace vimo
