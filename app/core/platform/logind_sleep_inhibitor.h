#pragma once

#include <memory>

#include "app/core/platform/sleep_inhibitor.h"

namespace vimo {

// A logind "delay" lock on sleep: logind announces the sleep, then waits (up to
// its InhibitDelayMaxSec) until the lock's file descriptor is closed.
class LogindSleepInhibitor final : public SleepInhibitor {
 public:
  LogindSleepInhibitor();
  ~LogindSleepInhibitor() override;
  LogindSleepInhibitor(const LogindSleepInhibitor&) = delete;
  LogindSleepInhibitor& operator=(const LogindSleepInhibitor&) = delete;

  void hold() override;
  void release() override;

  struct State;

 private:
  std::shared_ptr<State> _state;
};

}  // namespace vimo
