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
  BusSubscription sleep;
  BusSubscription lock;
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

// A second listen replaces the first subscription instead of adding another,
// so no event is ever delivered twice.
void subscribe(BusSubscription& subscription, GBusType busType, const char* sender,
               const char* interface, const char* member, const char* path,
               GDBusSignalCallback callback, const std::shared_ptr<IdlePluginState>& state) {
  subscription.reset();
  GDBusConnection* bus = g_bus_get_sync(busType, nullptr, nullptr);
  if (bus == nullptr) return;
  subscription.bus = bus;
  subscription.id = g_dbus_connection_signal_subscribe(bus, sender, interface, member, path,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, callback,
                                                       new WeakState(state), free_weak_state);
}

}  // namespace

extern "C" void vimo_vimo_idle_plugin_register(vimo::engine::BinaryMessenger* messenger) {
  auto state = std::make_shared<IdlePluginState>();

  vimo::engine::MethodChannel(*messenger, vimo::protocol::kIdleChannel)
      .setMethodCallHandler([state](const vimo::engine::MethodCall& call,
                                    const vimo::engine::MethodResult& result) {
        if (call.method != vimo::protocol::kGetIdleSeconds) {
          result.notImplemented();
          return;
        }
        // Every failure to find out is 0.0, never an error.
        const double seconds = choose_idle_source_from_process_environment() == IdleSource::mutter
                                   ? vimo_vimo_mutter_idle_seconds()
                                   : state->x11.idleSeconds();
        result.success(seconds);
      });

  vimo::engine::EventChannel(*messenger, vimo::protocol::kPowerChannel)
      .setStreamHandler(
          [state](const vimo::engine::EncodableValue&, const vimo::engine::EventSink& sink) {
            state->eventSink.emplace(sink);
            // Only logind may announce a sleep; anyone may report the screen saver.
            subscribe(state->sleep, G_BUS_TYPE_SYSTEM, "org.freedesktop.login1",
                      "org.freedesktop.login1.Manager", "PrepareForSleep",
                      "/org/freedesktop/login1", prepare_for_sleep_cb, state);
            subscribe(state->lock, G_BUS_TYPE_SESSION, nullptr, "org.gnome.ScreenSaver",
                      "ActiveChanged", "/org/gnome/ScreenSaver", active_changed_cb, state);
            return std::optional<vimo::engine::StreamError>();
          },
          [state](const vimo::engine::EncodableValue&) {
            state->sleep.reset();
            state->lock.reset();
            return std::optional<vimo::engine::StreamError>();
          });
}
