#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vimo/engine/encodable_value.h"

namespace vimo::engine {

using Bytes = std::vector<std::uint8_t>;

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MethodCall {
  std::string method;
  EncodableValue arguments;
};

// What came back for a method call. An empty reply on the wire means nobody
// implements the method.
struct MethodResponse {
  enum class Kind { success, error, notImplemented };
  Kind kind = Kind::notImplemented;
  EncodableValue value;  // success
  std::string errorCode;
  std::string errorMessage;
  EncodableValue errorDetails;

  static MethodResponse success(EncodableValue value);
  static MethodResponse error(std::string code, std::string message, EncodableValue details = {});
  static MethodResponse notImplemented();
};

// The standard binary encoding shared by both sides of every channel.
class StandardCodec {
 public:
  static Bytes encode(const EncodableValue& value);
  static EncodableValue decode(const Bytes& bytes);

  static Bytes encodeMethodCall(const MethodCall& call);
  static MethodCall decodeMethodCall(const Bytes& bytes);

  static Bytes encodeSuccessEnvelope(const EncodableValue& value);
  static Bytes encodeErrorEnvelope(const std::string& code, const std::string& message,
                                   const EncodableValue& details);
  // Throws CodecError on malformed input; an empty reply decodes as notImplemented.
  static MethodResponse decodeEnvelope(const Bytes& bytes);
};

}  // namespace vimo::engine
