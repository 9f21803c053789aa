#pragma once

namespace vimo {

// Asks the system to wait, before it sleeps, until the running session has
// been accounted up to that moment. Both calls may be repeated; a failure to
// take the lock is silent: the tracking controller has a second line (the
// clocks tell how long the machine slept).
class SleepInhibitor {
 public:
  virtual ~SleepInhibitor() = default;
  virtual void hold() = 0;
  virtual void release() = 0;
};

}  // namespace vimo
