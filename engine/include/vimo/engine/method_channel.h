#pragma once

#include <functional>
#include <string>

#include "vimo/engine/binary_messenger.h"
#include "vimo/engine/standard_codec.h"

namespace vimo::engine {

// The answer to one method call; only the first answer counts.
class MethodResult {
 public:
  explicit MethodResult(BinaryResponder responder) : _responder(std::move(responder)) {}

  void success(const EncodableValue& value = {}) const;
  void error(const std::string& code, const std::string& message,
             const EncodableValue& details = {}) const;
  void notImplemented() const;

 private:
  BinaryResponder _responder;
};

using MethodCallHandler = std::function<void(const MethodCall& call, const MethodResult& result)>;
using MethodResponseCallback = std::function<void(const MethodResponse& response)>;

// Named request/response channel over a messenger with the standard codec.
class MethodChannel {
 public:
  MethodChannel(BinaryMessenger& messenger, std::string name);

  [[nodiscard]] const std::string& name() const { return _name; }

  // A reply that cannot be decoded reaches the callback as an error response.
  void invokeMethod(const std::string& method, const EncodableValue& arguments,
                    MethodResponseCallback onResponse) const;
  void setMethodCallHandler(MethodCallHandler handler) const;

 private:
  BinaryMessenger& _messenger;
  std::string _name;
};

}  // namespace vimo::engine
