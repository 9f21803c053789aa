#include "host/idle_plugin/vimo_vimo_idle_plugin.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "host/idle_plugin/idle_sources.h"
#include "host/idle_plugin/wayland_idle_watch.h"
#include "host/idle_plugin/x11_idle_alarm.h"
#include "protocol/idle_power_protocol.h"
#include "vimo/engine/event_channel.h"
#include "vimo/engine/method_channel.h"

namespace {

// What the plugin keeps between calls. It lives as long as the handlers that
// the messenger holds; D-Bus callbacks reach it through weak references, so a
// signal arriving after the messenger is gone finds nothing and does nothing.
// A subscription keeps its own reference to the bus it was made on: the shared
// bus connections are singletons that GLib closes when their last reference
// goes, and a closed connection delivers no more signals.
struct BusSubscription {
  GDBusConnection* bus = nullptr;
  guint id = 0;

  BusSubscription() = default;
  BusSubscription(const BusSubscription&) = delete;
  BusSubscription& operator=(const BusSubscription&) = delete;
  ~BusSubscription() { reset(); }

  void reset() {
    if (bus == nullptr) return;
    g_dbus_connection_signal_unsubscribe(bus, id);
    g_clear_object(&bus);
    id = 0;
  }
};

struct IdlePluginState {
  std::optional<vimo::engine::EventSink> eventSink;
  X11IdleQuery x11;
  // Bound at the first query when GTK speaks Wayland, and kept: binding is a
  // round trip to the compositor.
  std::unique_ptr<WaylandIdleWatch> wayland;
  bool waylandTried = false;
  // Chosen at the first query, from the session as it is then.
  std::optional<IdleSourceChain> chain;

  // The X server's idle time from its alarms; the question each second
  // (`x11`) where the server has no IDLETIME counter or cannot be reached.
  std::unique_ptr<X11IdleAlarm> x11Alarm;

  double x11IdleSeconds() {
    // A connection that failed (the X server went away or restarted) is
    // replaced once per question.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!x11Alarm) x11Alarm = X11IdleAlarm::open();
      if (!x11Alarm) break;
      if (auto seconds = x11Alarm->idleSeconds()) return *seconds;
      x11Alarm.reset();
    }
    return x11.idleSeconds();
  }

  std::optional<double> waylandIdleSeconds() {
    if (!waylandTried) {
      waylandTried = true;
      wayland = WaylandIdleWatch::bindToGtk();
      if (wayland && g_getenv("VIMO_DEBUG") != nullptr) {
        g_printerr("vimo: the compositor offers %s\n", wayland->protocolName());
      }
    }
    if (!wayland) return std::nullopt;
    return wayland->idleSeconds();
  }

  IdleSourceChain& idleSources() {
    if (!chain) {
      chain.emplace(
          idle_sources_for_this_process(WaylandIdleWatch::gtkRunsOnWayland()),
          // The D-Bus services answer later; the compositor and the X
          // server are local and answer at once.
          [this](IdleSource source, IdleSourceChain::Answer answer) {
            switch (source) {
              case IdleSource::mutter:
                vimo_vimo_mutter_idle_seconds(std::move(answer));
                return;
              case IdleSource::waylandIdleProtocol:
                answer(waylandIdleSeconds());
                return;
              case IdleSource::freedesktopScreenSaver:
                vimo_vimo_freedesktop_idle_seconds(std::move(answer));
                return;
              case IdleSource::x11:
                answer(x11IdleSeconds());
                return;
            }
            answer(std::nullopt);
          },
          [](IdleSource source) {
            if (g_getenv("VIMO_DEBUG") != nullptr) {
              g_printerr("vimo: idle time from %s\n", idle_source_name(source));
            }
          });
    }
    return *chain;
  }
  BusSubscription sleep;
  // The screen lock as each desktop tells it: GNOME's screen saver, the
  // freedesktop one (KDE, others), and logind's session (any locker that
  // sets LockedHint, and "loginctl lock-session").
  BusSubscription gnomeLock;
  BusSubscription freedesktopLock;
  BusSubscription sessionLock;
  BusSubscription sessionUnlock;
  BusSubscription sessionLockedHint;
  GCancellable* sessionLookup = nullptr;
  // What was last reported: several sources tell of one lock, and it is
  // reported once.
  bool locked = false;

  IdlePluginState() = default;
  IdlePluginState(const IdlePluginState&) = delete;
  IdlePluginState& operator=(const IdlePluginState&) = delete;
  ~IdlePluginState() { stopListening(); }

  void stopListening() {
    if (sessionLookup != nullptr) {
      g_cancellable_cancel(sessionLookup);
      g_clear_object(&sessionLookup);
    }
    for (auto* s :
         {&sleep, &gnomeLock, &freedesktopLock, &sessionLock, &sessionUnlock, &sessionLockedHint}) {
      s->reset();
    }
  }
};

using WeakState = std::weak_ptr<IdlePluginState>;

void send_event(const WeakState& weak, const char* event) {
  if (auto state = weak.lock(); state && state->eventSink) state->eventSink->success(event);
}

void prepare_for_sleep_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer userData) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean sleeping = FALSE;
  g_variant_get(parameters, "(b)", &sleeping);
  send_event(*static_cast<WeakState*>(userData),
             sleeping ? vimo::protocol::kWillSleep : vimo::protocol::kDidWake);
}

void report_lock(const WeakState& weak, bool locked) {
  auto state = weak.lock();
  if (!state || state->locked == locked) return;
  state->locked = locked;
  send_event(weak, locked ? vimo::protocol::kScreenLocked : vimo::protocol::kScreenUnlocked);
}

void active_changed_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer userData) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  report_lock(*static_cast<WeakState*>(userData), active != FALSE);
}

void session_lock_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* member, GVariant*, gpointer userData) {
  report_lock(*static_cast<WeakState*>(userData), g_strcmp0(member, "Lock") == 0);
}

void session_properties_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                           GVariant* parameters, gpointer userData) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
  g_autoptr(GVariant) changed = g_variant_get_child_value(parameters, 1);
  gboolean locked = FALSE;
  if (g_variant_lookup(changed, "LockedHint", "b", &locked)) {
    report_lock(*static_cast<WeakState*>(userData), locked != FALSE);
  }
}

void free_weak_state(gpointer data) { delete static_cast<WeakState*>(data); }

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindSession = "org.freedesktop.login1.Session";

// A second listen replaces the first subscription instead of adding another,
// so no event is ever delivered twice.
void subscribe_on(BusSubscription& subscription, GDBusConnection* bus, const char* sender,
                  const char* interface, const char* member, const char* path, const char* arg0,
                  GDBusSignalCallback callback, const std::shared_ptr<IdlePluginState>& state) {
  subscription.reset();
  subscription.bus = G_DBUS_CONNECTION(g_object_ref(bus));
  subscription.id = g_dbus_connection_signal_subscribe(bus, sender, interface, member, path, arg0,
                                                       G_DBUS_SIGNAL_FLAGS_NONE, callback,
                                                       new WeakState(state), free_weak_state);
}

// The same on the shared connection of a bus, when there is one.
void subscribe(BusSubscription& subscription, GBusType busType, const char* sender,
               const char* interface, const char* member, const char* path,
               GDBusSignalCallback callback, const std::shared_ptr<IdlePluginState>& state) {
  subscription.reset();
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(busType, nullptr, nullptr);
  if (bus == nullptr) return;
  subscribe_on(subscription, bus, sender, interface, member, path, nullptr, callback, state);
}

// Once logind has named this process's session, follows its Lock and Unlock
// signals and its LockedHint, from logind alone.
void session_found_cb(GObject* source, GAsyncResult* result, gpointer userData) {
  std::unique_ptr<WeakState> weak(static_cast<WeakState*>(userData));
  auto* bus = G_DBUS_CONNECTION(source);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply = g_dbus_connection_call_finish(bus, result, &error);
  auto state = weak->lock();
  if (reply == nullptr || !state) return;  // no logind, no session, or no plugin any more
  const gchar* path = nullptr;
  g_variant_get(reply, "(&o)", &path);
  subscribe_on(state->sessionLock, bus, kLogind, kLogindSession, "Lock", path, nullptr,
               session_lock_cb, state);
  subscribe_on(state->sessionUnlock, bus, kLogind, kLogindSession, "Unlock", path, nullptr,
               session_lock_cb, state);
  subscribe_on(state->sessionLockedHint, bus, kLogind, "org.freedesktop.DBus.Properties",
               "PropertiesChanged", path, kLogindSession, session_properties_cb, state);
}

void follow_logind_session(const std::shared_ptr<IdlePluginState>& state) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (bus == nullptr) return;
  state->sessionLookup = g_cancellable_new();
  // "auto": the session of the caller, as logind resolves it.
  g_dbus_connection_call(bus, kLogind, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         "GetSession", g_variant_new("(s)", "auto"), G_VARIANT_TYPE("(o)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, state->sessionLookup,
                         session_found_cb, new WeakState(state));
}

}  // namespace

std::shared_ptr<void> vimo_vimo_idle_plugin_register(vimo::engine::BinaryMessenger* messenger) {
  auto state = std::make_shared<IdlePluginState>();
  const WeakState weak = state;

  vimo::engine::MethodChannel(*messenger, vimo::protocol::kIdleChannel)
      .setMethodCallHandler(
          [weak](const vimo::engine::MethodCall& call, const vimo::engine::MethodResult& result) {
            if (call.method != vimo::protocol::kGetIdleSeconds) {
              result.notImplemented();
              return;
            }
            // Every failure to find out is 0.0, never an error. The answer
            // may come later: the sources keep it alive while they ask.
            auto state = weak.lock();
            if (!state) {
              result.success(0.0);
              return;
            }
            state->idleSources().idleSeconds([result](double seconds) { result.success(seconds); });
          });

  vimo::engine::EventChannel(*messenger, vimo::protocol::kPowerChannel)
      .setStreamHandler(
          [weak](const vimo::engine::EncodableValue&, const vimo::engine::EventSink& sink) {
            auto state = weak.lock();
            if (!state) return std::optional<vimo::engine::StreamError>();
            state->stopListening();
            state->eventSink.emplace(sink);
            state->locked = false;
            // Only logind may announce a sleep or speak for the session; anyone
            // on the session bus may report a screen saver, as the desktops'
            // own lockers do under names of their own.
            subscribe(state->sleep, G_BUS_TYPE_SYSTEM, kLogind, "org.freedesktop.login1.Manager",
                      "PrepareForSleep", "/org/freedesktop/login1", prepare_for_sleep_cb, state);
            subscribe(state->gnomeLock, G_BUS_TYPE_SESSION, nullptr, "org.gnome.ScreenSaver",
                      "ActiveChanged", "/org/gnome/ScreenSaver", active_changed_cb, state);
            // KDE emits it on /ScreenSaver and /org/freedesktop/ScreenSaver alike.
            subscribe(state->freedesktopLock, G_BUS_TYPE_SESSION, nullptr,
                      "org.freedesktop.ScreenSaver", "ActiveChanged", nullptr, active_changed_cb,
                      state);
            follow_logind_session(state);
            return std::optional<vimo::engine::StreamError>();
          },
          [weak](const vimo::engine::EncodableValue&) {
            if (auto state = weak.lock()) state->stopListening();
            return std::optional<vimo::engine::StreamError>();
          });
  return state;
}
