#pragma once

#include <gtkmm/layout.h>

namespace vimo {

// What a scrolled window scrolls: `child` across the pane's whole width, at the
// child's height for that width. Managed, so the scrolled window it is added
// to owns it.
//
// A widget that cannot scroll itself is wrapped in a GtkViewport when it is
// added to a scrolled window, and a viewport draws all it holds through a
// pixel cache: each redraw (the clocks', every second) paints the changed part
// twice, into the cache and from it onto the window, and re-arms the cache's
// 20-second timer, which costs the main loop one more wake-up. This pane is a
// GtkLayout, which draws straight onto its window and keeps no timer; like a
// viewport, it asks for its child's size, so a window never gets narrower
// than what it shows.
Gtk::Layout* scrollPane(Gtk::Widget& child);

}  // namespace vimo
