#pragma once

#include <gtkmm/window.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/domain/project.h"

namespace vimo {

struct TargetChoice {
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;
};

// A modal dialog to choose a project and a task of it among `projects` and
// `tasks`, starting from `initial`. Switching hands the choice to `choose`;
// Cancel, Escape or closing it chooses nothing. Completes when it is gone.
async::Task<void> showTargetDialog(Gtk::Window* parent, const AppLocalizations& texts,
                                   std::vector<Project> projects, std::vector<Task> tasks,
                                   TargetChoice initial,
                                   std::function<async::Task<void>(TargetChoice)> choose);

}  // namespace vimo
