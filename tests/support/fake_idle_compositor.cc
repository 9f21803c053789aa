/*
 * Runs a Wayland server and its client in one process, joined by a socket pair, to test code that
 * watches for idle input. Binding a global creates a resource that carries the FakeIdleCompositor
 * as user data, and requests on it record each notification in the public lists. Idle and resumed
 * events then go out to the recorded notifications. The server side may run on a background
 * thread, which writes to those same lists, so settle() has to join it before the test reads them
 * or sends events.
 */
#include "tests/support/fake_idle_compositor.h"

#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "ext-idle-notify-v1-server-protocol.h"
#include "kde-idle-server-protocol.h"

namespace vimo::testing {

// The thread is joinable only between serveInBackground() and settle(), and settle() uses that to
// tell whether there is a loop to stop.
struct FakeIdleCompositor::Server {
  wl_display* display = nullptr;
  std::thread thread;
};

namespace {

// Valid for resources whose user data was set to the compositor, as the bind and request handlers
// here do.
FakeIdleCompositor& compositorOf(wl_resource* resource) {
  return *static_cast<FakeIdleCompositor*>(wl_resource_get_user_data(resource));
}

// Runs as the destructor of a notification's resource, so it counts both an explicit destroy
// request and a client that disconnects. The recorded timeouts and protocols stay, as a history of
// what was asked.
void forget(FakeIdleCompositor& compositor, wl_resource* notification) {
  auto& list = compositor.notifications;
  list.erase(std::remove(list.begin(), list.end(), notification), list.end());
  ++compositor.released;
}

// Destroying the resource is what triggers its destructor callback, and through it forget().
void destroy_resource(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

// ext_idle_notifier_v1
const struct ext_idle_notification_v1_interface kExtNotification = {destroy_resource};

// The new object takes the notifier's version, as Wayland objects inherit it from their parent.
// The seat is ignored, since the test decides when input stops.
void ext_get_notification(wl_client* client, wl_resource* notifier, std::uint32_t id,
                          std::uint32_t timeout, wl_resource*) {
  auto& compositor = compositorOf(notifier);
  wl_resource* notification = wl_resource_create(client, &ext_idle_notification_v1_interface,
                                                 wl_resource_get_version(notifier), id);
  wl_resource_set_implementation(notification, &kExtNotification, &compositor,
                                 [](wl_resource* r) { forget(compositorOf(r), r); });
  compositor.notifications.push_back(notification);
  compositor.requestedTimeouts.push_back(timeout);
  compositor.protocols.push_back("ext");
}

const struct ext_idle_notifier_v1_interface kExtNotifier = {destroy_resource, ext_get_notification};

// org_kde_kwin_idle
const struct org_kde_kwin_idle_timeout_interface kKdeTimeout = {destroy_resource,
                                                                [](wl_client*, wl_resource*) {}};

// Same bookkeeping as for the newer protocol, but here the seat comes before the timeout in the
// request.
void kde_get_timeout(wl_client* client, wl_resource* idle, std::uint32_t id, wl_resource*,
                     std::uint32_t timeout) {
  auto& compositor = compositorOf(idle);
  wl_resource* notification =
      wl_resource_create(client, &org_kde_kwin_idle_timeout_interface, 1, id);
  wl_resource_set_implementation(notification, &kKdeTimeout, &compositor,
                                 [](wl_resource* r) { forget(compositorOf(r), r); });
  compositor.notifications.push_back(notification);
  compositor.requestedTimeouts.push_back(timeout);
  compositor.protocols.push_back("kde");
}

const struct org_kde_kwin_idle_interface kKdeIdle = {kde_get_timeout};

void bind_seat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  // Its requests are never sent by the code under test.
  wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(seat, nullptr, data, nullptr);
}

// The data pointer is the one given to wl_global_create, the compositor itself; passing it on lets
// compositorOf() find it from later requests.
void bind_ext(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* notifier =
      wl_resource_create(client, &ext_idle_notifier_v1_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(notifier, &kExtNotifier, data, nullptr);
}

void bind_kde(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
  wl_resource* idle =
      wl_resource_create(client, &org_kde_kwin_idle_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(idle, &kKdeIdle, data, nullptr);
}

}  // namespace

FakeIdleCompositor::FakeIdleCompositor(Offer offer) : _server(std::make_unique<Server>()) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    throw std::runtime_error("no socket pair");
  }
  _server->display = wl_display_create();
  // Globals are advertised at version 1, so a client cannot bind a higher one. A protocol left out
  // of the offer is simply absent from the client's registry.
  if (offer.seat) wl_global_create(_server->display, &wl_seat_interface, 1, this, bind_seat);
  if (offer.extIdleNotifier) {
    wl_global_create(_server->display, &ext_idle_notifier_v1_interface, 1, this, bind_ext);
  }
  if (offer.kdeIdle) {
    wl_global_create(_server->display, &org_kde_kwin_idle_interface, 1, this, bind_kde);
  }
  // The server takes over fds[0] and the client connection fds[1]; each end closes its own
  // descriptor.
  wl_client_create(_server->display, fds[0]);
  _client = wl_display_connect_to_fd(fds[1]);
  if (_client == nullptr) throw std::runtime_error("the client could not connect");
}

// The order matters: the thread must be stopped before the display it runs on is destroyed, and
// clients must go before the display. Destroying them can still call forget(), which works because
// the lists outlive this body.
FakeIdleCompositor::~FakeIdleCompositor() {
  settle();
  wl_display_disconnect(_client);
  wl_display_destroy_clients(_server->display);
  wl_display_destroy(_server->display);
}

// Needed while the client blocks on a round trip, which nobody would answer on a single thread.
// Until settle() returns, the server belongs to this thread.
void FakeIdleCompositor::serveInBackground() {
  _server->thread = std::thread([display = _server->display] { wl_display_run(display); });
}

void FakeIdleCompositor::settle() {
  if (_server->thread.joinable()) {
    wl_display_terminate(_server->display);
    _server->thread.join();
  }
  // Requests wait in the client's buffer until flushed. The server then handles what has arrived
  // without waiting (timeout 0), and its answers are flushed back.
  wl_display_flush(_client);
  wl_event_loop_dispatch(wl_display_get_event_loop(_server->display), 0);
  wl_display_flush_clients(_server->display);
}

// Dispatching blocks until the client has an event to read, so an event must have been sent
// beforehand.
void FakeIdleCompositor::deliver() {
  wl_display_flush_clients(_server->display);
  wl_display_dispatch(_client);
}

void FakeIdleCompositor::sendToEach(void (*ext)(wl_resource*), void (*kde)(wl_resource*)) {
  // The first recorded protocol decides for all notifications: "ext" starts with 'e' and picks the
  // first sender, "kde" picks the second. With no notifications the body never runs, so front() is
  // not called on an empty list.
  for (auto* n : notifications) (protocols.front()[0] == 'e' ? ext : kde)(n);
  deliver();
}

void FakeIdleCompositor::sendIdle() {
  sendToEach(ext_idle_notification_v1_send_idled, org_kde_kwin_idle_timeout_send_idle);
}

void FakeIdleCompositor::sendResumed() {
  sendToEach(ext_idle_notification_v1_send_resumed, org_kde_kwin_idle_timeout_send_resumed);
}

}  // namespace vimo::testing
