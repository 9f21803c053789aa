#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/async/task.h"

namespace vimo {

// Desktop notifications. All of them share one slot on screen: a newer one
// replaces one still showing.
class LocalNotification {
 public:
  virtual ~LocalNotification() = default;
  virtual async::Task<void> showNotification(std::string title, std::string body) = 0;

  // A button of a question; `id` is what `chosen` is told.
  struct Choice {
    std::string id;
    std::string label;
  };
  // A notification with buttons. `chosen` is called on the main loop with the
  // id of the button pressed, at most once; never if the notification is
  // closed unanswered or replaced by the next one.
  virtual async::Task<void> showQuestion(std::string title, std::string body,
                                         std::vector<Choice> choices,
                                         std::function<void(const std::string&)> chosen) = 0;

  // Whether the desktop is in do-not-disturb: notifications would not be
  // seen, so reminders wait. Never fails: a desktop that cannot tell is not
  // in do-not-disturb.
  virtual async::Task<bool> doNotDisturb() = 0;
};

}  // namespace vimo
