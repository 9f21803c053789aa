#pragma once

#include <stdexcept>
#include <string>

namespace vimo {

// The other side answered a method call with an error.
class PlatformException : public std::runtime_error {
 public:
  PlatformException(std::string code, const std::string& message)
      : std::runtime_error(code + ": " + message), _code(std::move(code)) {}
  [[nodiscard]] const std::string& code() const { return _code; }

 private:
  std::string _code;
};

// Nobody on the other side implements the method.
class MissingPluginException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vimo
