/*
 * Reads the system's clocks and runs timers as GLib main loop sources. A source holds a bare
 * pointer to its timer, so it must not outlive it: the destructor removes it through cancel. The
 * source id doubles as the active flag, 0 meaning none.
 */
#include "app/core/time/clock.h"

#include <glib.h>
#include <time.h>

namespace vimo {

LocalDateTime SystemClock::now() const {
  return LocalDateTime::fromMicrosecondsSinceEpoch(g_get_real_time());
}

namespace {

Duration readClock(clockid_t id) {
  timespec now{};
  clock_gettime(id, &now);
  return std::chrono::seconds(now.tv_sec) +
         std::chrono::duration_cast<Duration>(std::chrono::nanoseconds(now.tv_nsec));
}

}  // namespace

ClockReading SystemClock::reading() const {
  return {now(), readClock(CLOCK_MONOTONIC), readClock(CLOCK_BOOTTIME)};
}

namespace {

class GlibTimer final : public Timer {
 public:
  GlibTimer(Duration interval, bool repeating, std::function<void()> callback)
      : _repeating(repeating), _callback(std::move(callback)) {
    // Cut to whole milliseconds, so 1500 us becomes 1 ms; a negative interval becomes 0 instead of
    // wrapping to a huge guint.
    const auto ms = std::max<std::int64_t>(0, interval.count() / 1000);
    _source = g_timeout_add(static_cast<guint>(ms), &GlibTimer::fire, this);
  }
  ~GlibTimer() override { cancel(); }

  void cancel() override {
    if (_source != 0) g_source_remove(_source);
    _source = 0;
  }
  [[nodiscard]] bool isActive() const override { return _source != 0; }

 private:
  static gboolean fire(gpointer data) {
    auto* self = static_cast<GlibTimer*>(data);
    // GLib drops a one-shot's source once this returns, so the id is forgotten first and a cancel
    // inside the callback does not remove it too.
    if (!self->_repeating) self->_source = 0;
    // Copy first: the callback may destroy this timer.
    auto callback = self->_callback;
    // Read before the call, as self may be gone after it.
    const bool repeating = self->_repeating;
    callback();
    return repeating ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
  }

  bool _repeating;
  std::function<void()> _callback;
  guint _source = 0;
};

}  // namespace

std::unique_ptr<Timer> GlibTimerFactory::periodic(Duration period, std::function<void()> onTick) {
  return std::make_unique<GlibTimer>(period, true, std::move(onTick));
}

std::unique_ptr<Timer> GlibTimerFactory::oneShot(Duration delay, std::function<void()> onFire) {
  return std::make_unique<GlibTimer>(delay, false, std::move(onFire));
}

}  // namespace vimo
