#pragma once

#include "app/core/async/task.h"

namespace vimo {

// The reminder chime. Never fails towards its caller.
class ReminderSound {
 public:
  virtual ~ReminderSound() = default;
  virtual async::Task<void> playReminder() = 0;
  virtual void dispose() = 0;
};

}  // namespace vimo
