#include "app/core/components/window_keys.h"

namespace vimo {

WindowKeyCommand windowKeyCommand(guint keyval, guint modifiers) {
  // Lock keys (Caps, Num) and the mouse buttons do not change what a key means.
  const auto held = modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK |
                                 GDK_SUPER_MASK | GDK_META_MASK);
  if (keyval == GDK_KEY_Escape && held == 0) return WindowKeyCommand::back;
  if (keyval == GDK_KEY_space && held == GDK_CONTROL_MASK) return WindowKeyCommand::toggleTracking;
  return WindowKeyCommand::none;
}

}  // namespace vimo
