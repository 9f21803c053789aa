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

X11IdleQuery::~X11IdleQuery() { close(); }

void X11IdleQuery::close() {
  if (_connection != nullptr) xcb_disconnect(_connection);
  _connection = nullptr;
}

bool X11IdleQuery::open() {
  if (_connection != nullptr && xcb_connection_has_error(_connection) == 0) return true;
  close();
  int screenNumber = 0;
  _connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(_connection) != 0) {
    close();  // xcb hands out an error object that must be freed too
    return false;
  }
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(_connection, &xcb_screensaver_id);
  _hasExtension = extension != nullptr && extension->present != 0;
  xcb_screen_t* screen = screen_numbered(_connection, screenNumber);
  _root = screen != nullptr ? screen->root : 0;
  return true;
}

double X11IdleQuery::idleSeconds() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!open()) return 0.0;
    if (!_hasExtension || _root == 0) return 0.0;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        _connection, xcb_screensaver_query_info(_connection, _root), nullptr);
    if (info != nullptr) {
      const double seconds = static_cast<double>(info->ms_since_user_input) / 1000.0;
      std::free(info);
      return seconds;
    }
    // A connection the server dropped is replaced once; any other failure is 0.0.
    if (xcb_connection_has_error(_connection) == 0) return 0.0;
  }
  return 0.0;
}
