#pragma once

#include <gtkmm/box.h>

namespace vimo {

// Makes `box` hand a repaint only to the children that meet the repainted
// area. GTK 3's box visits every child on each repaint: it clips the cairo
// context to the child, asks whether anything is left and, for a windowless
// child, walks the child's window up to its native one, a few thousand
// instructions per child. A clock's second damages a few small rectangles,
// so on the main screen most of the visited children lay outside them
// (docs/measuring.md). The box's own background and frame are painted as
// GTK's box paints them. Connect it after any other handler that paints
// under the box's children: it ends the draw signal, as the box's own draw
// would.
void drawOnlyDamagedChildren(Gtk::Box& box);

}  // namespace vimo
