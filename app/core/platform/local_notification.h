#pragma once

#include <string>

#include "app/core/async/task.h"

namespace vimo {

// Desktop notifications. All of them share one slot on screen: a newer one
// replaces one still showing.
class LocalNotification {
 public:
  virtual ~LocalNotification() = default;
  virtual async::Task<void> showNotification(std::string title, std::string body) = 0;
};

}  // namespace vimo
