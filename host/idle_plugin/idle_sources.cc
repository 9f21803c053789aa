#include "host/idle_plugin/idle_sources.h"

#include <gio/gio.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdlib>

IdleSource choose_idle_source(const EnvironmentLookup& environment) {
  if (environment("XDG_SESSION_TYPE") == std::optional<std::string>("wayland")) {
    return IdleSource::mutter;
  }
  if (environment("WAYLAND_DISPLAY") && !environment("DISPLAY")) return IdleSource::mutter;
  return IdleSource::x11;
}

IdleSource choose_idle_source_from_process_environment() {
  return choose_idle_source([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

double vimo_vimo_mutter_idle_seconds() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return 0.0;
  double seconds = 0.0;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
      "org.gnome.Mutter.IdleMonitor", "GetIdletime", nullptr, G_VARIANT_TYPE("(t)"),
      G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  if (reply != nullptr) {
    guint64 milliseconds = 0;
    g_variant_get(reply, "(t)", &milliseconds);
    seconds = static_cast<double>(milliseconds) / 1000.0;
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return seconds;
}

extern "C" double vimo_vimo_x11_idle_seconds() {
  // A connection per query: cheap enough once a second, and nothing stale to keep.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0.0;
  double seconds = 0.0;
  int eventBase = 0;
  int errorBase = 0;
  if (XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info != nullptr) {
      if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        seconds = static_cast<double>(info->idle) / 1000.0;
      }
      XFree(info);
    }
  }
  XCloseDisplay(display);
  return seconds;
}
