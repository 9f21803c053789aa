/*
 * Turns a compositor's idle notifications into a number of seconds. A bind lists the registry on a
 * private queue, keeps a seat and an idle manager, and hands them to the constructor, which
 * requests a single notification. From then on the idled and resumed events set and clear one
 * timestamp, and idleSeconds() computes from it without asking the compositor. Those events arrive
 * only while the default queue of the connection is being dispatched.
 */
#include "host/idle_plugin/wayland_idle_watch.h"

#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "kde-idle-client-protocol.h"

// Owns the proxies but only borrows the display, which is flushed at the end so that the destroy
// requests leave at once. Each notification goes before the manager that made it. Members may be
// null, so a partly filled set can be released too.
struct WaylandIdleWatch::Globals {
  wl_display* display = nullptr;
  wl_seat* seat = nullptr;
  ext_idle_notifier_v1* notifier = nullptr;
  ext_idle_notification_v1* notification = nullptr;
  org_kde_kwin_idle* kdeIdle = nullptr;
  org_kde_kwin_idle_timeout* kdeTimeout = nullptr;

  ~Globals() {
    if (notification != nullptr) ext_idle_notification_v1_destroy(notification);
    if (notifier != nullptr) ext_idle_notifier_v1_destroy(notifier);
    if (kdeTimeout != nullptr) org_kde_kwin_idle_timeout_release(kdeTimeout);
    if (kdeIdle != nullptr) org_kde_kwin_idle_destroy(kdeIdle);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (display != nullptr) wl_display_flush(display);
  }
};

namespace {

// Runs inside the round trip in bind(), once per advertised global. Version 1 is requested, which
// any compositor offering the interface supports.
void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t) {
  auto* globals = static_cast<WaylandIdleWatch::Globals*>(data);
  // The first seat is the one whose input counts; a desktop session has one.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 &&
             globals->notifier == nullptr) {
    globals->notifier = static_cast<ext_idle_notifier_v1*>(
        wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
  } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 &&
             globals->kdeIdle == nullptr) {
    globals->kdeIdle = static_cast<org_kde_kwin_idle*>(
        wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
  }
}

// The slot has to be filled: libwayland aborts on an event whose handler is null.
void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

bool WaylandIdleWatch::gtkRunsOnWayland() {
  GdkDisplay* display = gdk_display_get_default();
  return display != nullptr && GDK_IS_WAYLAND_DISPLAY(display);
}

std::unique_ptr<WaylandIdleWatch> WaylandIdleWatch::bindToGtk() {
  if (!gtkRunsOnWayland()) return nullptr;
  return bind(gdk_wayland_display_get_wl_display(gdk_display_get_default()));
}

std::unique_ptr<WaylandIdleWatch> WaylandIdleWatch::bind(wl_display* display) {
  if (display == nullptr) return nullptr;
  auto globals = std::make_unique<Globals>();
  globals->display = display;
  // The globals are listed on a queue of our own, so the round trip
  // dispatches nothing of GTK's; what is bound from the registry starts on
  // that queue and moves to the default one, which GTK's loop dispatches.
  wl_event_queue* queue = wl_display_create_queue(display);
  // Setting the queue on the display itself would redirect GTK's proxies as well. The wrapper
  // carries the queue instead, and the registry inherits it at creation, so no global event can
  // land on the default queue.
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_registry_add_listener(registry, &kRegistryListener, globals.get());
  const bool listed = wl_display_roundtrip_queue(display, queue) >= 0;
  wl_registry_destroy(registry);
  // Must come before the queue is destroyed, as proxies may not outlive their queue. A null queue
  // means the default one.
  for (auto* proxy :
       {reinterpret_cast<wl_proxy*>(globals->seat), reinterpret_cast<wl_proxy*>(globals->notifier),
        reinterpret_cast<wl_proxy*>(globals->kdeIdle)}) {
    if (proxy != nullptr) wl_proxy_set_queue(proxy, nullptr);
  }
  wl_event_queue_destroy(queue);
  // On this return `globals` releases whatever was bound.
  if (!listed || globals->seat == nullptr ||
      (globals->notifier == nullptr && globals->kdeIdle == nullptr)) {
    return nullptr;
  }
  return std::unique_ptr<WaylandIdleWatch>(new WaylandIdleWatch(std::move(globals)));
}

WaylandIdleWatch::WaylandIdleWatch(std::unique_ptr<Globals> globals)
    : _globals(std::move(globals)) {
  Globals& g = *_globals;
  if (g.notifier != nullptr) {
    // The newer protocol is enough; the older one is let go.
    if (g.kdeIdle != nullptr) {
      org_kde_kwin_idle_destroy(g.kdeIdle);
      g.kdeIdle = nullptr;
    }
    // Static because libwayland keeps the pointer, not a copy.
    static const ext_idle_notification_v1_listener listener = {
        [](void* data, ext_idle_notification_v1*) {
          static_cast<WaylandIdleWatch*>(data)->onIdled();
        },
        [](void* data, ext_idle_notification_v1*) {
          static_cast<WaylandIdleWatch*>(data)->onResumed();
        }};
    // The new proxy inherits the manager's queue, by now the default one.
    g.notification = ext_idle_notifier_v1_get_idle_notification(g.notifier, kTimeoutMs, g.seat);
    ext_idle_notification_v1_add_listener(g.notification, &listener, this);
  } else {
    static const org_kde_kwin_idle_timeout_listener listener = {
        [](void* data, org_kde_kwin_idle_timeout*) {
          static_cast<WaylandIdleWatch*>(data)->onIdled();
        },
        [](void* data, org_kde_kwin_idle_timeout*) {
          static_cast<WaylandIdleWatch*>(data)->onResumed();
        }};
    g.kdeTimeout = org_kde_kwin_idle_get_idle_timeout(g.kdeIdle, g.seat, kTimeoutMs);
    org_kde_kwin_idle_timeout_add_listener(g.kdeTimeout, &listener, this);
  }
  // Requests are only buffered until a flush; the compositor starts counting once it has this one.
  wl_display_flush(g.display);
}

WaylandIdleWatch::~WaylandIdleWatch() = default;

void WaylandIdleWatch::onIdled() { _idledAt = g_get_monotonic_time(); }

void WaylandIdleWatch::onResumed() { _idledAt.reset(); }

// Gives 0.0 until the notification fires, then starts at 2.0: input 1.9 s ago reads 0.0, and a
// notification that fired 3.5 s ago reads 3.5 + 2.0 = 5.5.
double WaylandIdleWatch::idleSeconds() const {
  if (!_idledAt) return 0.0;
  const auto since = static_cast<double>(g_get_monotonic_time() - *_idledAt) / 1e6;
  return since + kTimeoutMs / 1000.0;
}

const char* WaylandIdleWatch::protocolName() const {
  return _globals->notifier != nullptr ? "ext_idle_notifier_v1" : "org_kde_kwin_idle";
}
