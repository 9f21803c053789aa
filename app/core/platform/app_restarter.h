#pragma once

namespace vimo {

// Starts the program afresh: a new process of the same program, once this one
// has ended, so that it is the one instance and reads every file anew.
class AppRestarter {
 public:
  virtual ~AppRestarter() = default;
  virtual void restart() = 0;
};

// The real one: starts the running executable again, told to wait for this
// process to end, then ends the application's main loop.
class ProcessRestarter final : public AppRestarter {
 public:
  void restart() override;
};

}  // namespace vimo
