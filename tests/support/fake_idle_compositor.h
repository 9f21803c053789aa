#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct wl_display;
struct wl_resource;

namespace vimo::testing {

// A compositor of the test's own, in this process, over a socket pair: it
// offers a seat and the idle protocols it is told to, and sends idle and
// resume events when the test says. While the client lists the globals (a
// blocking round trip) it runs on a thread; after `settle()` the test drives
// both ends in turn on its own thread.
class FakeIdleCompositor {
 public:
  struct Offer {
    bool seat = true;
    bool extIdleNotifier = false;  // ext_idle_notifier_v1
    bool kdeIdle = false;          // org_kde_kwin_idle
  };

  explicit FakeIdleCompositor(Offer offer);
  ~FakeIdleCompositor();
  FakeIdleCompositor(const FakeIdleCompositor&) = delete;
  FakeIdleCompositor& operator=(const FakeIdleCompositor&) = delete;

  // The client's end.
  [[nodiscard]] wl_display* client() const { return _client; }

  // Serves on a thread until `settle`, for the client's round trips.
  void serveInBackground();
  // Stops the thread and handles what the client has sent since.
  void settle();

  // Sends "idle" (or "resumed") on every notification the client asked for,
  // and lets the client dispatch it.
  void sendIdle();
  void sendResumed();

  // What the client asked for: one timeout per notification object, and how
  // many it released or destroyed.
  std::vector<std::uint32_t> requestedTimeouts;
  std::vector<wl_resource*> notifications;
  int released = 0;
  // Which protocol the notifications were asked through ("ext" or "kde").
  std::vector<const char*> protocols;

  struct Server;

 private:
  void deliver();
  // Sends an event on every notification, through the protocol it was asked by.
  void sendToEach(void (*ext)(wl_resource*), void (*kde)(wl_resource*));

  std::unique_ptr<Server> _server;
  wl_display* _client = nullptr;
};

}  // namespace vimo::testing
