#pragma once

#include <gtkmm/box.h>

namespace vimo {

// A vertical column at most `maxWidth` wide, centred in whatever it is given;
// managed, so the container it is put in owns it.
//
// It is a GTK type of its own, written against GTK's C interface: GTK must
// call back into it for sizing, and a C++ class derived from a gtkmm widget
// for that would bring its own copies of gtkmm's virtual tables (see View).
Gtk::Box* constrainedColumn(int maxWidth);

}  // namespace vimo
