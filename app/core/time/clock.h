#pragma once

#include <functional>
#include <memory>

#include "app/core/time/local_date_time.h"

namespace vimo {

// One look at the three clocks a running session needs. The wall clock gives
// timestamps and dates only: the user or NTP may move it at any time.
// Durations come from the other two, which only move forward: `awake` stops
// while the machine sleeps and `sinceBoot` does not, so their steps differ by
// exactly the time slept.
struct ClockReading {
  LocalDateTime wall;
  Duration awake{0};
  Duration sinceBoot{0};

  friend bool operator==(const ClockReading&, const ClockReading&) = default;
};

// The only way code learns the time; tests inject a fake.
class Clock {
 public:
  virtual ~Clock() = default;
  [[nodiscard]] virtual LocalDateTime now() const = 0;
  [[nodiscard]] virtual ClockReading reading() const = 0;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] LocalDateTime now() const override;
  [[nodiscard]] ClockReading reading() const override;
};

// A running timer; destroying it cancels it.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void cancel() = 0;
  [[nodiscard]] virtual bool isActive() const = 0;
};

class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  virtual std::unique_ptr<Timer> periodic(Duration period, std::function<void()> onTick) = 0;
  virtual std::unique_ptr<Timer> oneShot(Duration delay, std::function<void()> onFire) = 0;
};

// Timers on the GLib main loop, which times them on the monotonic clock: a
// sleep delays them and a change of the wall clock does not.
class GlibTimerFactory final : public TimerFactory {
 public:
  std::unique_ptr<Timer> periodic(Duration period, std::function<void()> onTick) override;
  std::unique_ptr<Timer> oneShot(Duration delay, std::function<void()> onFire) override;
};

}  // namespace vimo
