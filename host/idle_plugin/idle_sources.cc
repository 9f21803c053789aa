#include "host/idle_plugin/idle_sources.h"

#include <gio/gio.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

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

namespace {

xcb_screen_t* screen_numbered(xcb_connection_t* connection, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; screens.rem > 0; --number, xcb_screen_next(&screens)) {
    if (number == 0) return screens.data;
  }
  return nullptr;
}

}  // namespace

extern "C" double vimo_vimo_x11_idle_seconds() {
  // A connection per query, so nothing stale is kept across X server restarts.
  // XCB rather than Xlib: XOpenDisplay alone negotiates BIG-REQUESTS and XKB and
  // the extension lookup registers the Generic Event extension, about ten round
  // trips a second; here it is the connection set-up, the extension lookup and
  // the query itself. The answer is the same screen-saver record.
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  double seconds = 0.0;
  if (xcb_connection_has_error(connection) == 0) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    xcb_screen_t* screen = screen_numbered(connection, screenNumber);
    if (extension != nullptr && extension->present != 0 && screen != nullptr) {
      xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
          connection, xcb_screensaver_query_info(connection, screen->root), nullptr);
      if (info != nullptr) {
        seconds = static_cast<double>(info->ms_since_user_input) / 1000.0;
        std::free(info);
      }
    }
  }
  // Also required for a connection that failed: xcb hands out an error object.
  xcb_disconnect(connection);
  return seconds;
}
