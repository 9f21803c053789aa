#pragma once

#include <gtkmm/window.h>

#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"

namespace vimo {

struct DialogChoice {
  std::string label;
  int id = 0;
  // Takes something away: drawn as GTK draws such buttons.
  bool destructive = false;
};

// A modal question: its text, Cancel, then `choices` in order. Completes with
// the id of the one chosen; none when cancelled or dismissed.
async::Task<std::optional<int>> askChoice(Gtk::Window* parent, const std::string& title,
                                          const std::string& text, const std::string& cancel,
                                          std::vector<DialogChoice> choices);

}  // namespace vimo
