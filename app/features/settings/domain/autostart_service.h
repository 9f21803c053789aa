#pragma once

#include <optional>

#include "app/core/async/task.h"

namespace vimo {

// Launch at login.
class AutostartService {
 public:
  virtual ~AutostartService() = default;
  virtual async::Task<void> setup() = 0;
  // No answer before setup, or when the platform cannot tell.
  virtual async::Task<std::optional<bool>> isEnabled() = 0;
  // Does nothing before setup; file-system errors propagate.
  virtual async::Task<void> setEnabled(bool enabled) = 0;
};

}  // namespace vimo
