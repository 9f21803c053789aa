#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/time/clock.h"

namespace vimo::testing {

// Clocks and timers that move only when the test says so. The wall clock, the
// awake (monotonic) clock and the since-boot clock move together while the
// machine runs, and each can be moved alone: `setNow` is the user or NTP
// changing the wall clock, `suspend` a sleep. Timers run on the awake clock, as
// GLib's do. Advancing fires every timer that falls due, in time order, with
// the clocks set to its due time.
class FakeTime final : public Clock, public TimerFactory {
 public:
  explicit FakeTime(LocalDateTime start) : _now(start) {}

  [[nodiscard]] LocalDateTime now() const override { return _now; }
  [[nodiscard]] ClockReading reading() const override { return {_now, _awake, _sinceBoot}; }
  // The wall clock alone jumps; durations are not affected.
  void setNow(LocalDateTime now) { _now = now; }

  std::unique_ptr<Timer> periodic(Duration period, std::function<void()> onTick) override {
    return add(period, true, std::move(onTick));
  }
  std::unique_ptr<Timer> oneShot(Duration delay, std::function<void()> onFire) override {
    return add(delay, false, std::move(onFire));
  }

  void advance(Duration by) {
    const auto until = _awake + by;
    for (;;) {
      auto next = nextDue(until);
      if (!next) break;
      moveAwakeTo(next->due);
      next->due = next->repeating ? next->due + next->interval : next->due;
      if (!next->repeating) next->active = false;
      auto callback = next->callback;  // the callback may cancel or destroy its timer
      callback();
    }
    moveAwakeTo(until);
  }

  // The machine sleeps: the wall clock and the since-boot clock move on, the
  // awake clock stands still, so no timer fires for the time slept.
  void suspend(Duration length) {
    _now = _now + length;
    _sinceBoot += length;
  }

  [[nodiscard]] std::size_t activeTimers() const {
    return static_cast<std::size_t>(
        std::count_if(_timers.begin(), _timers.end(), [](const auto& t) { return t->active; }));
  }

 private:
  struct State {
    Duration due;  // on the awake clock
    Duration interval;
    bool repeating;
    bool active = true;
    std::function<void()> callback;
  };

  class FakeTimer final : public Timer {
   public:
    explicit FakeTimer(std::shared_ptr<State> state) : _state(std::move(state)) {}
    ~FakeTimer() override { cancel(); }
    void cancel() override { _state->active = false; }
    [[nodiscard]] bool isActive() const override { return _state->active; }

   private:
    std::shared_ptr<State> _state;
  };

  std::unique_ptr<Timer> add(Duration interval, bool repeating, std::function<void()> callback) {
    auto state = std::make_shared<State>(
        State{_awake + interval, interval, repeating, true, std::move(callback)});
    std::erase_if(_timers, [](const auto& t) { return !t->active; });
    _timers.push_back(state);
    return std::make_unique<FakeTimer>(state);
  }

  void moveAwakeTo(Duration awake) {
    const auto step = awake - _awake;
    _awake = awake;
    _sinceBoot += step;
    _now = _now + step;
  }

  std::shared_ptr<State> nextDue(Duration until) {
    std::shared_ptr<State> best;
    for (const auto& t : _timers) {
      if (t->active && t->due <= until && (!best || t->due < best->due)) best = t;
    }
    return best;
  }

  LocalDateTime _now;
  // Arbitrary, different origins, as on a real machine.
  Duration _awake = std::chrono::hours(3);
  Duration _sinceBoot = std::chrono::hours(5);
  std::vector<std::shared_ptr<State>> _timers;
};

}  // namespace vimo::testing
