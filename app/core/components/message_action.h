#pragma once

#include <functional>
#include <string>

namespace vimo {

// A button offered beside a message in the message bar.
struct MessageAction {
  std::string label;
  std::function<void()> run;
};

}  // namespace vimo
