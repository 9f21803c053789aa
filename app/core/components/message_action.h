#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace vimo {

// A button offered beside a message in the message bar.
struct MessageAction {
  std::string label;
  std::function<void()> run;
  // How long it is offered; zero keeps it until the user acts.
  std::chrono::milliseconds offeredFor{0};
};

}  // namespace vimo
