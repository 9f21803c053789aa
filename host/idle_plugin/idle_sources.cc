/*
 * Finds out how long the user has been idle, from whichever desktop service can tell. The
 * environment decides which sources are worth asking, and a chain asks them in turn, staying with
 * one that answers and moving on when it gives nothing. The D-Bus sources answer asynchronously
 * through a callback, while the X11 query blocks for its reply and keeps its connection between
 * calls.
 */
#include "host/idle_plugin/idle_sources.h"

#include <gio/gio.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>

std::vector<IdleSource> idle_sources_for(const EnvironmentLookup& environment, bool gtkOnWayland) {
  // The display variables count only when the session type is unset: with XDG_SESSION_TYPE=x11,
  // WAYLAND_DISPLAY is ignored unless GTK itself runs on Wayland.
  const bool wayland = gtkOnWayland ||
                       environment("XDG_SESSION_TYPE") == std::optional<std::string>("wayland") ||
                       (!environment("XDG_SESSION_TYPE") && environment("WAYLAND_DISPLAY") &&
                        !environment("DISPLAY"));
  // A Wayland session's X server (XWayland) sees only its own clients' input.
  if (!wayland) return {IdleSource::x11};
  if (gtkOnWayland) {
    return {IdleSource::mutter, IdleSource::waylandIdleProtocol,
            IdleSource::freedesktopScreenSaver};
  }
  return {IdleSource::mutter, IdleSource::freedesktopScreenSaver};
}

std::vector<IdleSource> idle_sources_for_this_process(bool gtkOnWayland) {
  return idle_sources_for(
      [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // An unset variable is kept apart from an empty one, since the choice above tests for
        // presence.
        if (value == nullptr) return std::nullopt;
        return std::string(value);
      },
      gtkOnWayland);
}

IdleSourceChain::IdleSourceChain(std::vector<IdleSource> sources, Query query,
                                 std::function<void(IdleSource)> onChosen)
    : _sources(std::move(sources)), _query(std::move(query)), _onChosen(std::move(onChosen)) {}

// Query callbacks share this flag, so an answer that arrives after the chain is gone returns
// before touching it.
IdleSourceChain::~IdleSourceChain() { *_alive = false; }

void IdleSourceChain::idleSeconds(std::function<void(double)> done) {
  _waiting.push_back(std::move(done));
  // Only the first waiting request starts a round; requests made while it runs share its answer.
  if (_waiting.size() == 1) ask(0);
}

// `tried` counts the sources asked in this round, while `_current` persists between rounds. With
// three sources and `_current` at 1, the order is 1, 2, 0, and then the round ends with 0.0. An
// empty list ends here at once, before any indexing.
void IdleSourceChain::ask(std::size_t tried) {
  if (tried >= _sources.size()) {
    finish(0.0);
    return;
  }
  const auto source = _sources[_current];
  _query(source, [this, alive = _alive, source, tried](std::optional<double> seconds) {
    if (!*alive) return;
    if (seconds) {
      // Reported when a source takes over, not on each answer. A failure clears `_answered`, so
      // the next source to succeed is reported even if it is the same one as before.
      if (!_answered && _onChosen) _onChosen(source);
      _answered = true;
      finish(*seconds);
      return;
    }
    _answered = false;
    _current = (_current + 1) % _sources.size();
    ask(tried + 1);
  });
}

void IdleSourceChain::finish(double seconds) {
  // The list is emptied before the callbacks run, so one that asks again starts a new round
  // instead of joining the finished one.
  auto waiting = std::move(_waiting);
  _waiting.clear();
  for (auto& done : waiting) done(seconds);
}

std::optional<IdleSource> IdleSourceChain::current() const {
  if (!_answered) return std::nullopt;
  return _sources[_current];
}

const char* idle_source_name(IdleSource source) {
  switch (source) {
    case IdleSource::mutter:
      return "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)";
    case IdleSource::freedesktopScreenSaver:
      return "the freedesktop screen saver (org.freedesktop.ScreenSaver.GetSessionIdleTime)";
    case IdleSource::waylandIdleProtocol:
      return "the compositor's idle notifications (ext_idle_notifier_v1 or org_kde_kwin_idle)";
    case IdleSource::x11:
      return "the X server's screen saver extension";
  }
  return "";
}

namespace {

void idle_milliseconds_answered(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back ownership of the answer allocated for the call, so it is freed on return.
  std::unique_ptr<IdleSourceChain::Answer> answer(static_cast<IdleSourceChain::Answer*>(data));
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  std::optional<double> seconds;
  if (reply != nullptr) {
    GVariant* value = g_variant_get_child_value(reply, 0);
    // The two services reply with different widths, 64-bit "(t)" and 32-bit "(u)". A value of 1500
    // becomes 1.5 seconds.
    const guint64 milliseconds = g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64)
                                     ? g_variant_get_uint64(value)
                                     : g_variant_get_uint32(value);
    seconds = static_cast<double>(milliseconds) / 1000.0;
    g_variant_unref(value);
    g_variant_unref(reply);
  }
  (*answer)(seconds);
}

// Milliseconds from a session-bus method without arguments, as seconds,
// handed to `answer` from the main loop.
void idle_milliseconds_from(const char* name, const char* path, const char* interface,
                            const char* method, const GVariantType* replyType,
                            IdleSourceChain::Answer answer) {
  // The process's one session-bus connection, made at start-up.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    answer(std::nullopt);
    return;
  }
  // A service that is not running is not started for this, and one that stays silent for 1000 ms
  // counts as a failure. Either way the answer is empty and the chain moves on.
  g_dbus_connection_call(bus, name, path, interface, method, nullptr, replyType,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, idle_milliseconds_answered,
                         new IdleSourceChain::Answer(std::move(answer)));
  g_object_unref(bus);
}

}  // namespace

void vimo_vimo_mutter_idle_seconds(IdleSourceChain::Answer answer) {
  idle_milliseconds_from("org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                         "org.gnome.Mutter.IdleMonitor", "GetIdletime", G_VARIANT_TYPE("(t)"),
                         std::move(answer));
}

// GNOME's shell offers this interface too but refuses the call; then the
// answer is nothing and the next source is asked.
void vimo_vimo_freedesktop_idle_seconds(IdleSourceChain::Answer answer) {
  idle_milliseconds_from("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "GetSessionIdleTime", G_VARIANT_TYPE("(u)"),
                         std::move(answer));
}

namespace {

// Counts down while stepping through the screens, as xcb offers them only through an iterator; a
// number beyond the last gives null.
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
  // A healthy connection is reused; a broken one is closed and replaced, and the extension and
  // root window are looked up again.
  if (_connection != nullptr && xcb_connection_has_error(_connection) == 0) return true;
  close();
  int screenNumber = 0;
  _connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(_connection) != 0) {
    close();  // xcb hands out an error object that must be freed too
    return false;
  }
  // This reply belongs to xcb's cache and must not be freed, unlike the query reply in
  // idleSeconds().
  const xcb_query_extension_reply_t* extension =
      xcb_get_extension_data(_connection, &xcb_screensaver_id);
  _hasExtension = extension != nullptr && extension->present != 0;
  xcb_screen_t* screen = screen_numbered(_connection, screenNumber);
  _root = screen != nullptr ? screen->root : 0;
  return true;
}

double X11IdleQuery::idleSeconds() {
  // If the server dropped the connection, the first pass gets no reply and the second reconnects
  // through open(). Failures yield 0.0, the same as a user who was active just now.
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
