#pragma once

#include <functional>
#include <string>

namespace vimo {

// Where a language change goes: the root application connects itself once it
// exists, so the settings can be wired before the screens are.
class LanguageSwitch {
 public:
  void connect(std::function<void(const std::string&)> target) { _target = std::move(target); }
  void operator()(const std::string& code) const {
    if (_target) _target(code);
  }

 private:
  std::function<void(const std::string&)> _target;
};

}  // namespace vimo
