#pragma once

#include "app/core/async/task.h"

namespace vimo {

// Kept so the main screen's post-frame call has a target; it checks nothing and
// never touches the network.
class UpdateChecker {
 public:
  async::Task<void> check() { return async::completedTask(); }
  [[nodiscard]] bool flag() const { return _flag; }

 private:
  bool _flag = false;
};

}  // namespace vimo
