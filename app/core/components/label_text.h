#pragma once

#include <gtkmm/label.h>

#include <string>

namespace vimo {

// Sets a label's text only when it differs: GTK lays a label out again on
// every set, and regions that follow the once-a-second tick mostly repeat
// themselves.
inline void setLabelText(Gtk::Label& label, const std::string& text) {
  if (label.get_text() != text) label.set_text(text);
}

}  // namespace vimo
