#pragma once

#include <gtkmm/widget.h>
#include <gtkmm/window.h>

namespace vimo {

// The window a widget sits in, for dialogs to stand over; none while the
// widget is not in one.
inline Gtk::Window* windowOf(Gtk::Widget& widget) {
  return dynamic_cast<Gtk::Window*>(widget.get_toplevel());
}

}  // namespace vimo
