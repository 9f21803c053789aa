/*
 * Waits for a window's first draw and five seconds more, then has glibc return free heap memory to
 * the system; with other C libraries the timer does nothing.
 */
#include "host/start_up_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr guint kSettleSecondsAfterFirstFrame = 5;

gboolean return_freed_memory(gpointer) {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  return G_SOURCE_REMOVE;
}

gboolean on_first_draw(GtkWidget* window, cairo_t*, gpointer) {
  // Disconnecting first keeps later draws from starting more timers.
  g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&on_first_draw), nullptr);
  g_timeout_add_seconds(kSettleSecondsAfterFirstFrame, &return_freed_memory, nullptr);
  return FALSE;
}

}  // namespace

void return_freed_start_up_memory_once_settled(GtkWidget* window) {
  g_signal_connect(window, "draw", G_CALLBACK(&on_first_draw), nullptr);
}
