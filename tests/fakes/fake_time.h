#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/time/clock.h"

namespace vimo::testing {

// A clock and timers that move only when the test says so. Advancing fires every
// timer that falls due, in time order, with the clock set to its due time.
class FakeTime final : public Clock, public TimerFactory {
 public:
  explicit FakeTime(LocalDateTime start) : _now(start) {}

  [[nodiscard]] LocalDateTime now() const override { return _now; }
  void setNow(LocalDateTime now) { _now = now; }

  std::unique_ptr<Timer> periodic(Duration period, std::function<void()> onTick) override {
    return add(period, true, std::move(onTick));
  }
  std::unique_ptr<Timer> oneShot(Duration delay, std::function<void()> onFire) override {
    return add(delay, false, std::move(onFire));
  }

  void advance(Duration by) {
    const auto until = _now + by;
    for (;;) {
      auto next = nextDue(until);
      if (!next) break;
      _now = next->due;
      next->due = next->repeating ? next->due + next->interval : next->due;
      if (!next->repeating) next->active = false;
      auto callback = next->callback;  // the callback may cancel or destroy its timer
      callback();
    }
    _now = until;
  }

  // The machine sleeps: the wall clock jumps, but timers run on the monotonic
  // clock, which stands still while suspended, so none of them fires for it.
  void suspend(Duration length) {
    _now = _now + length;
    for (auto& t : _timers) t->due = t->due + length;
  }

  [[nodiscard]] std::size_t activeTimers() const {
    return static_cast<std::size_t>(std::count_if(
        _timers.begin(), _timers.end(), [](const auto& t) { return t->active; }));
  }

 private:
  struct State {
    LocalDateTime due;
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
    auto state = std::make_shared<State>(State{_now + interval, interval, repeating, true,
                                               std::move(callback)});
    std::erase_if(_timers, [](const auto& t) { return !t->active; });
    _timers.push_back(state);
    return std::make_unique<FakeTimer>(state);
  }

  std::shared_ptr<State> nextDue(LocalDateTime until) {
    std::shared_ptr<State> best;
    for (const auto& t : _timers) {
      if (t->active && t->due <= until && (!best || t->due < best->due)) best = t;
    }
    return best;
  }

  LocalDateTime _now;
  std::vector<std::shared_ptr<State>> _timers;
};

}  // namespace vimo::testing
