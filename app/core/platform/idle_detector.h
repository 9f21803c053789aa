#pragma once

#include <functional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/state/observable.h"

namespace vimo {

enum class PowerEvent { willSleep, didWake, screenLocked, screenUnlocked };

// A stream any number of listeners share; ending a listener's Subscription
// stops its delivery.
class PowerEventStream {
 public:
  virtual ~PowerEventStream() = default;
  [[nodiscard]] virtual Subscription listen(std::function<void(PowerEvent)> onEvent,
                                            std::function<void(const std::string&)> onError) = 0;
};

// How long the user's input devices have been idle, and sleep and lock events.
class IdleDetector {
 public:
  virtual ~IdleDetector() = default;
  // Seconds, never negative; fails when the platform cannot be asked.
  virtual async::Task<double> idleSeconds() = 0;
  // The same stream at every call.
  virtual PowerEventStream& powerEvents() = 0;
};

}  // namespace vimo
