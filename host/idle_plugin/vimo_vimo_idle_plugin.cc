#include "host/idle_plugin/vimo_vimo_idle_plugin.h"

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "host/idle_plugin/idle_sources.h"
#include "protocol/idle_power_protocol.h"
#include "vimo/engine/event_channel.h"
#include "vimo/engine/method_channel.h"

namespace {

// What the plugin keeps between calls. It lives as long as the handlers that
// the messenger holds; D-Bus callbacks reach it through weak references, so a
// signal arriving after the messenger is gone finds nothing and does nothing.
struct IdlePluginState {
  std::optional<vimo::engine::EventSink> eventSink;
  guint sleepSubscription = 0;
  guint lockSubscription = 0;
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

void active_changed_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer userData) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
  gboolean active = FALSE;
  g_variant_get(parameters, "(b)", &active);
  send_event(*static_cast<WeakState*>(userData),
             active ? vimo::protocol::kScreenLocked : vimo::protocol::kScreenUnlocked);
}

void free_weak_state(gpointer data) { delete static_cast<WeakState*>(data); }

guint subscribe(GBusType busType, const char* sender, const char* interface, const char* member,
                const char* path, GDBusSignalCallback callback,
                const std::shared_ptr<IdlePluginState>& state, guint previous) {
  GDBusConnection* bus = g_bus_get_sync(busType, nullptr, nullptr);
  if (bus == nullptr) return previous;
  const guint id = g_dbus_connection_signal_subscribe(
      bus, sender, interface, member, path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback,
      new WeakState(state), free_weak_state);
  g_object_unref(bus);
  return id;
}

void unsubscribe(GBusType busType, guint& id) {
  if (id == 0) return;
  if (GDBusConnection* bus = g_bus_get_sync(busType, nullptr, nullptr)) {
    g_dbus_connection_signal_unsubscribe(bus, id);
    g_object_unref(bus);
  }
  id = 0;  // cleared even when the bus is gone
}

}  // namespace

extern "C" void vimo_vimo_idle_plugin_register(vimo::engine::BinaryMessenger* messenger) {
  auto state = std::make_shared<IdlePluginState>();

  vimo::engine::MethodChannel(*messenger, vimo::protocol::kIdleChannel)
      .setMethodCallHandler([](const vimo::engine::MethodCall& call,
                               const vimo::engine::MethodResult& result) {
        if (call.method != vimo::protocol::kGetIdleSeconds) {
          result.notImplemented();
          return;
        }
        // Every failure to find out is 0.0, never an error.
        const double seconds = choose_idle_source_from_process_environment() == IdleSource::mutter
                                   ? vimo_vimo_mutter_idle_seconds()
                                   : vimo_vimo_x11_idle_seconds();
        result.success(seconds);
      });

  vimo::engine::EventChannel(*messenger, vimo::protocol::kPowerChannel)
      .setStreamHandler(
          [state](const vimo::engine::EncodableValue&, const vimo::engine::EventSink& sink) {
            state->eventSink.emplace(sink);
            // Only logind may announce a sleep; anyone may report the screen saver.
            state->sleepSubscription = subscribe(
                G_BUS_TYPE_SYSTEM, "org.freedesktop.login1", "org.freedesktop.login1.Manager",
                "PrepareForSleep", "/org/freedesktop/login1", prepare_for_sleep_cb, state,
                state->sleepSubscription);
            state->lockSubscription =
                subscribe(G_BUS_TYPE_SESSION, nullptr, "org.gnome.ScreenSaver", "ActiveChanged",
                          "/org/gnome/ScreenSaver", active_changed_cb, state,
                          state->lockSubscription);
            return std::optional<vimo::engine::StreamError>();
          },
          [state](const vimo::engine::EncodableValue&) {
            unsubscribe(G_BUS_TYPE_SYSTEM, state->sleepSubscription);
            unsubscribe(G_BUS_TYPE_SESSION, state->lockSubscription);
            return std::optional<vimo::engine::StreamError>();
          });
}
