/*
 * Tells whether a tray owns this screen's selection and reports when one announces itself. The
 * constructor resolves both atoms before it installs onRootEvent, which compares messages against
 * them. Without an X11 display _root stays null, and present() and the destructor then have
 * nothing to ask or undo.
 */
#include "host/plugins/xembed_tray_presence.h"

#include <gdk/gdkx.h>

#include <string>

XEmbedTrayPresence::XEmbedTrayPresence(std::function<void()> onAppeared)
    : _onAppeared(std::move(onAppeared)) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  GdkScreen* screen = gdk_display_get_default_screen(display);
  const std::string selection =
      "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
  _selection = gdk_x11_get_xatom_by_name_for_display(display, selection.c_str());
  _manager = gdk_x11_get_xatom_by_name_for_display(display, "MANAGER");
  // A tray that starts sends MANAGER to the root window with the structure
  // mask, so only clients that listen for that on the root window hear it.
  _root = gdk_screen_get_root_window(screen);
  // Setting events replaces the mask, so the bits already selected are kept.
  gdk_window_set_events(
      _root, static_cast<GdkEventMask>(gdk_window_get_events(_root) | GDK_STRUCTURE_MASK));
  gdk_window_add_filter(_root, onRootEvent, this);
}

XEmbedTrayPresence::~XEmbedTrayPresence() {
  if (_root != nullptr) gdk_window_remove_filter(_root, onRootEvent, this);
}

bool XEmbedTrayPresence::present() const {
  if (_root == nullptr) return false;
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(_root));
  return XGetSelectionOwner(display, _selection) != None;
}

GdkFilterReturn XEmbedTrayPresence::onRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<XEmbedTrayPresence*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  // Owners of other selections send MANAGER too; data.l[1] names the selection, for screen 0
  // _NET_SYSTEM_TRAY_S0.
  if (event->type == ClientMessage && event->xclient.message_type == self->_manager &&
      static_cast<unsigned long>(event->xclient.data.l[1]) == self->_selection &&
      self->_onAppeared) {
    self->_onAppeared();
  }
  // The event goes on to GDK and other filters.
  return GDK_FILTER_CONTINUE;
}
