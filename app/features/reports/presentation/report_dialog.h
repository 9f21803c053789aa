#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/domain/project.h"
#include "app/features/reports/presentation/report_controller.h"

namespace vimo {

// What the statistics are narrowed to when the dialog opens: it starts with
// that project or tag chosen, so the report counts what the screen behind
// it counts.
struct ReportNarrowing {
  std::optional<std::int64_t> projectId;
  std::optional<std::string> tag;
};

// The report dialog: period, projects, tags, grouping, rounding and format,
// with the totals of the report as it stands below them, refreshed at each
// change. "Save report…" asks where and writes the file; the dialog stays
// open to save another format. Completes when it is closed. `tags`: the
// tags to choose from.
async::Task<void> showReportDialog(Gtk::Window* parent, AppLocalizations texts,
                                   std::vector<Project> projects, LocalDateTime today,
                                   std::shared_ptr<ReportController> controller,
                                   std::function<void(const std::string&)> openFolder = {},
                                   std::vector<std::string> tags = {},
                                   ReportNarrowing narrowedTo = {});

}  // namespace vimo
