#pragma once

#include <functional>
#include <memory>

#include "app/core/async/task.h"
#include "app/core/platform/local_notification.h"

namespace vimo {

// Whether a reminder due now should wait: a full-screen window has the focus
// (a presentation, a film, a call shared on screen) or the desktop is in
// do-not-disturb. Asked when a reminder falls due and again while it waits,
// never on a timer of its own.
class ReminderHold {
 public:
  // `fullscreenHasFocus` may be empty: a desktop that cannot tell.
  ReminderHold(std::shared_ptr<LocalNotification> notifications,
               std::function<bool()> fullscreenHasFocus)
      : _notifications(std::move(notifications)),
        _fullscreenHasFocus(std::move(fullscreenHasFocus)) {}

  async::Task<bool> holds() {
    if (_fullscreenHasFocus && _fullscreenHasFocus()) return async::completedTask(true);
    return _notifications->doNotDisturb();
  }

 private:
  std::shared_ptr<LocalNotification> _notifications;
  std::function<bool()> _fullscreenHasFocus;
};

}  // namespace vimo
