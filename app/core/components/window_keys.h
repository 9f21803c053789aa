#pragma once

#include <gdk/gdk.h>

namespace vimo {

// What a key pressed in the main window asks for, whichever control has the
// focus: Escape goes back from a pushed screen, Ctrl+Space starts or stops
// tracking (the start button's tooltip names it).
enum class WindowKeyCommand { none, back, toggleTracking };

WindowKeyCommand windowKeyCommand(guint keyval, guint modifiers);

}  // namespace vimo
