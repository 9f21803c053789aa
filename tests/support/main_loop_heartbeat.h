#pragma once

#include <glib.h>

#include <algorithm>

namespace vimo::testing {

// A beat on the main loop every 10 ms, as the window's frames and the tick
// need, keeping the longest gap between two beats: how long the loop stood
// still while it ran.
class MainLoopHeartbeat {
 public:
  MainLoopHeartbeat() : _source(g_timeout_add(10, &MainLoopHeartbeat::beat, this)) {}
  ~MainLoopHeartbeat() { stop(); }
  MainLoopHeartbeat(const MainLoopHeartbeat&) = delete;
  MainLoopHeartbeat& operator=(const MainLoopHeartbeat&) = delete;

  void stop() {
    if (_source != 0) g_source_remove(_source);
    _source = 0;
  }
  // In microseconds.
  [[nodiscard]] gint64 longestGap() const { return _longestGap; }

 private:
  static gboolean beat(gpointer self) {
    auto& heart = *static_cast<MainLoopHeartbeat*>(self);
    const gint64 now = g_get_monotonic_time();
    heart._longestGap = std::max(heart._longestGap, now - heart._last);
    heart._last = now;
    return G_SOURCE_CONTINUE;
  }

  gint64 _last = g_get_monotonic_time();
  gint64 _longestGap = 0;
  guint _source;
};

}  // namespace vimo::testing
