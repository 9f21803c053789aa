#include "host/plugins/keybinder_hotkeys.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <keybinder.h>

#include <stdexcept>

KeybinderHotkeys::KeybinderHotkeys() {
  GdkDisplay* display = gdk_display_get_default();
  const char* session = g_getenv("XDG_SESSION_TYPE");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  const bool waylandSession = g_strcmp0(session, "wayland") == 0 ||
                              (session == nullptr && wayland != nullptr && *wayland != '\0');
  _available = display != nullptr && GDK_IS_X11_DISPLAY(display) && !waylandSession;
}

void KeybinderHotkeys::initialiseOnce() {
  if (_initialised) return;
  // Only once a shortcut is wanted: keybinder opens a display connection of
  // its own, which most people, with the shortcut off, never need.
  keybinder_init();
  // With cooked accelerators keybinder maps <Shift>a to "A" and the grab for
  // Alt+Shift+A never fires.
  keybinder_set_use_cooked_accelerators(FALSE);
  _initialised = true;
}

KeybinderHotkeys::~KeybinderHotkeys() { unregisterAll(); }

void KeybinderHotkeys::unregisterAll() {
  for (auto& [accelerator, handler] : _bound) keybinder_unbind_all(accelerator.c_str());
  _bound.clear();
}

void KeybinderHotkeys::registerHotkey(const std::string& accelerator,
                                      const std::string& /*description: X11 shows none*/,
                                      std::function<void()> onPress) {
  if (!_available) return;
  initialiseOnce();
  // A new handler for a bound shortcut: keybinder must let go of the old one
  // before it is freed, or the next press calls into freed memory.
  if (auto old = _bound.find(accelerator); old != _bound.end()) {
    keybinder_unbind_all(accelerator.c_str());
    _bound.erase(old);
  }
  auto handler = std::make_unique<std::function<void()>>(std::move(onPress));
  const gboolean bound = keybinder_bind(
      accelerator.c_str(),
      [](const char*, void* data) { (*static_cast<std::function<void()>*>(data))(); },
      handler.get());
  if (!bound) throw std::runtime_error("the shortcut " + accelerator + " is taken");
  _bound[accelerator] = std::move(handler);
}
