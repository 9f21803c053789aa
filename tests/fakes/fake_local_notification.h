/*
 * Keeps what would have been shown on the desktop and completes at once. A question also leaves
 * its choices and callback here, and a test then calls choose to run that callback.
 */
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
  async::Task<void> showQuestion(std::string title, std::string body, std::vector<Choice> choices,
                                 std::function<void(const std::string&)> chosen) override {
    shown.emplace_back(std::move(title), std::move(body));
    questionChoices = std::move(choices);
    // A newer question replaces the callback of one still unanswered.
    answer = std::move(chosen);
    return async::completedTask();
  }
  async::Task<bool> doNotDisturb() override { return async::completedTask(quiet); }
  // Presses the button `id` of the last question, as the person would.
  void choose(const std::string& id) {
    // Emptied before the call, so a second press does nothing and a question asked from inside the
    // callback keeps its own.
    if (auto chosen = std::exchange(answer, nullptr)) chosen(id);
  }
  std::vector<std::pair<std::string, std::string>> shown;
  std::vector<Choice> questionChoices;
  std::function<void(const std::string&)> answer;
  bool quiet = false;  // the desktop's do-not-disturb
};

}  // namespace vimo::testing
