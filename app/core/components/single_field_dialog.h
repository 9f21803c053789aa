#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <optional>
#include <string>

#include "app/core/async/task.h"

namespace vimo {

struct SingleFieldDialogTexts {
  std::string title;
  std::string hint;
  std::string confirm;
  std::string cancel;
};

struct SingleFieldOptions {
  // What the field holds at first, all of it selected (a rename).
  std::string initial;
  // Why the text cannot be taken, said under the field while the dialog
  // stays open; none: it is taken.
  std::function<std::optional<std::string>(const std::string&)> refusal;
};

// A modal dialog with one focused text field, Cancel then the confirm button.
// Confirming (or Enter) closes it and hands the text, unchanged, to `action`;
// cancelling or dismissing runs nothing. Completes when the action has.
async::Task<void> showSingleFieldDialog(Gtk::Window* parent, SingleFieldDialogTexts texts,
                                        std::function<async::Task<void>(std::string)> action,
                                        SingleFieldOptions options = {});

}  // namespace vimo
