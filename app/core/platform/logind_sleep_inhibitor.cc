#include "app/core/platform/logind_sleep_inhibitor.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

namespace vimo {

// Shared with the pending call, which may answer after the inhibitor is gone.
struct LogindSleepInhibitor::State {
  GCancellable* cancellable = g_cancellable_new();
  bool wanted = false;   // hold() was called more recently than release()
  bool pending = false;  // an Inhibit call is on its way
  int fd = -1;

  ~State() {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
    closeLock();
  }
  void closeLock() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

namespace {

using WeakState = std::weak_ptr<LogindSleepInhibitor::State>;

void inhibitDone(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<WeakState> weak(static_cast<WeakState*>(data));
  GUnixFDList* fds = nullptr;
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), &fds,
                                                                    result, nullptr);
  int fd = -1;
  if (reply != nullptr) {
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    if (fds != nullptr) fd = g_unix_fd_list_get(fds, index, nullptr);
    g_variant_unref(reply);
  }
  if (fds != nullptr) g_object_unref(fds);
  auto state = weak->lock();
  if (!state) {
    if (fd >= 0) close(fd);
    return;
  }
  state->pending = false;
  if (!state->wanted || state->fd >= 0) {
    // Released while the call was on its way.
    if (fd >= 0) close(fd);
    return;
  }
  state->fd = fd;
}

}  // namespace

LogindSleepInhibitor::LogindSleepInhibitor() : _state(std::make_shared<State>()) {}

LogindSleepInhibitor::~LogindSleepInhibitor() = default;

void LogindSleepInhibitor::hold() {
  _state->wanted = true;
  if (_state->fd >= 0 || _state->pending) return;
  // Held only for the call: the shared connection stays open while a call
  // on it is pending, and the lock lives in the file descriptor, not the bus.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (bus == nullptr) return;
  _state->pending = true;
  g_dbus_connection_call_with_unix_fd_list(
      bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
      "Inhibit",
      g_variant_new("(ssss)", "sleep", "Vimo-vimo", "Storing the running session", "delay"),
      G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, _state->cancellable,
      inhibitDone, new WeakState(_state));
  g_object_unref(bus);
}

void LogindSleepInhibitor::release() {
  _state->wanted = false;
  _state->closeLock();
}

}  // namespace vimo
