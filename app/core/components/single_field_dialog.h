#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "app/core/async/task.h"

namespace vimo {

struct SingleFieldDialogTexts {
  std::string title;
  std::string hint;
  std::string confirm;
  std::string cancel;
};

// A modal dialog with one focused text field, Cancel then the confirm button.
// Confirming (or Enter) closes it and hands the text, unchanged, to `action`;
// cancelling or dismissing runs nothing. Completes when the action has.
async::Task<void> showSingleFieldDialog(Gtk::Window* parent, SingleFieldDialogTexts texts,
                                        std::function<async::Task<void>(std::string)> action);

}  // namespace vimo
