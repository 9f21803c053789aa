#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/core/platform/local_notification.h"

namespace vimo::testing {

class FakeLocalNotification final : public LocalNotification {
 public:
  async::Task<void> showNotification(std::string title, std::string body) override {
    shown.emplace_back(std::move(title), std::move(body));
    return async::completedTask();
  }
  std::vector<std::pair<std::string, std::string>> shown;
};

}  // namespace vimo::testing
