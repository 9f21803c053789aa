#include "vimo/engine/main_context_post.h"

#include <memory>

// GLib hands the work over under its own lock, which ThreadSanitizer cannot
// see in an uninstrumented GLib (it is a futex, not a pthread mutex). The
// hand-over is told to it explicitly, so the thread-sanitized tests report
// real races only.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VIMO_TSAN 1
#endif
#endif
#ifdef VIMO_TSAN
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace vimo::engine {
namespace {

void handedOver(void* work) {
#ifdef VIMO_TSAN
  __tsan_release(work);
#else
  (void)work;
#endif
}

void takenOver(void* work) {
#ifdef VIMO_TSAN
  __tsan_acquire(work);
#else
  (void)work;
#endif
}

}  // namespace

void postToMainContext(GMainContext* context, std::function<void()> work) {
  auto* heapWork = new std::function<void()>(std::move(work));
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        takenOver(data);
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heapWork,
      [](gpointer data) {
        takenOver(data);
        delete static_cast<std::function<void()>*>(data);
      });
  handedOver(heapWork);
  g_source_attach(source, context);
  g_source_unref(source);
}

}  // namespace vimo::engine
