#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/remote_control.h"

namespace vimo::testing {

// The host's end of the remote control as the application sees it: requests
// are sent as the host sends them, and every announcement is recorded with
// the status read at that moment.
class FakeRemoteControl final : public protocol::RemoteControl {
 public:
  void setHandler(Handler handler) override { _handler = std::move(handler); }
  void setStatusSource(std::function<protocol::RemoteStatus()> source) override {
    _source = std::move(source);
  }
  void statusChanged() override { announced.push_back(status()); }

  [[nodiscard]] bool attached() const { return _handler != nullptr; }
  [[nodiscard]] protocol::RemoteStatus status() const {
    return _source ? _source() : protocol::RemoteStatus{};
  }

  // Sends `request` and runs the loop until it is answered: nothing when
  // carried out, the message when refused.
  std::optional<std::string> ask(protocol::RemoteRequest request) {
    bool answered = false;
    std::optional<std::string> answer;
    _handler(request, [&](std::optional<std::string> error) {
      answered = true;
      answer = std::move(error);
    });
    for (int i = 0; i < 100'000 && !answered; ++i) g_main_context_iteration(nullptr, FALSE);
    if (!answered) throw std::runtime_error("the request was never answered");
    return answer;
  }

  std::vector<protocol::RemoteStatus> announced;

 private:
  Handler _handler;
  std::function<protocol::RemoteStatus()> _source;
};

}  // namespace vimo::testing
