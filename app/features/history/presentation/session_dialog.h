#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/history/domain/session_edit.h"
#include "app/features/projects/domain/project.h"

namespace vimo {

// What the session dialog starts from and may offer.
struct SessionDialogSetup {
  std::string title;
  SessionDraft initial;
  // The active projects and tasks; the session's own target is added when it
  // is archived, so an edit never loses it unasked.
  std::vector<Project> projects;
  std::vector<Task> tasks;
};

// A modal dialog to set a session's start and end (date and time), project
// and task. Saving hands the draft to `submit`, which answers with a refusal
// to show in the dialog, or nothing once stored; the dialog then closes.
// Cancel, Escape or closing it stores nothing. Completes when it is gone.
async::Task<void> showSessionDialog(
    Gtk::Window* parent, const AppLocalizations& texts, SessionDialogSetup setup,
    std::function<async::Task<std::optional<std::string>>(SessionDraft)> submit);

}  // namespace vimo
