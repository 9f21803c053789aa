#pragma once

#include <glib.h>

#include <chrono>
#include <stdexcept>

#include "app/core/async/task.h"

namespace vimo::async {

// For tests and benchmarks: iterates the default main loop until `task` is done,
// then returns its outcome. Fails instead of hanging when it takes too long.
template <class T>
T runUntilComplete(const Task<T>& task,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  bool timedOut = false;
  const guint guard = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &timedOut);
  while (!task.isDone() && !timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!timedOut) g_source_remove(guard);
  if (!task.isDone()) throw std::runtime_error("runUntilComplete: task did not complete in time");
  return task.result();
}

// Lets everything already queued on the default main loop run.
inline void drainMainLoop() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

// For work that arrives from outside the loop (a worker thread, a D-Bus peer,
// the X server): `rounds` times, wait a moment and run what has arrived.
inline void pumpMainLoop(int rounds, gulong pauseMicroseconds = 2'000) {
  for (int i = 0; i < rounds; ++i) {
    g_usleep(pauseMicroseconds);
    drainMainLoop();
  }
}

}  // namespace vimo::async
