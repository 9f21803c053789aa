#pragma once

#include <gtkmm/box.h>

namespace vimo {

// A vertical column at most `maxWidth` wide, centred in whatever it is given;
// managed, so the container it is put in owns it.
//
// It is a GTK type of its own, written against GTK's C interface. A C++ class
// derived from a gtkmm container would route every draw and every walk over
// its children through gtkmm's trampolines (a dynamic_cast each), and this
// column is the ancestor of everything that repaints once a second.
Gtk::Box* constrainedColumn(int maxWidth);

}  // namespace vimo
