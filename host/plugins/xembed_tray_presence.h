#pragma once

#include <gdk/gdk.h>

#include <functional>

// Whether an old-style (XEmbed) system tray runs on the default screen, and a
// call when one starts. Such a tray owns the `_NET_SYSTEM_TRAY_S<screen>`
// selection and announces itself with a MANAGER message to the root window.
// On a display that is not X11 there is never one.
class XEmbedTrayPresence {
 public:
  explicit XEmbedTrayPresence(std::function<void()> onAppeared);
  ~XEmbedTrayPresence();
  XEmbedTrayPresence(const XEmbedTrayPresence&) = delete;
  XEmbedTrayPresence& operator=(const XEmbedTrayPresence&) = delete;

  // Asks the X server now; one round trip.
  [[nodiscard]] bool present() const;

 private:
  static GdkFilterReturn onRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);

  std::function<void()> _onAppeared;
  GdkWindow* _root = nullptr;
  unsigned long _selection = 0;  // the X atom `_NET_SYSTEM_TRAY_S<screen>`
  unsigned long _manager = 0;    // the X atom MANAGER
};
