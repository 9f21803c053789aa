/*
 * Turns method calls and their answers into messages for a messenger and back. A call goes out as
 * encoded name and arguments, the receiving handler answers through a result object, and the reply
 * bytes are decoded for the caller's callback.
 */
#include "vimo/engine/method_channel.h"

namespace vimo::engine {

void MethodResult::success(const EncodableValue& value) const {
  _responder.reply(StandardCodec::encodeSuccessEnvelope(value));
}

void MethodResult::error(const std::string& code, const std::string& message,
                         const EncodableValue& details) const {
  _responder.reply(StandardCodec::encodeErrorEnvelope(code, message, details));
}

void MethodResult::notImplemented() const { _responder.reply({}); }

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : _messenger(messenger), _name(std::move(name)) {}

void MethodChannel::invokeMethod(const std::string& method, const EncodableValue& arguments,
                                 MethodResponseCallback onResponse) const {
  BinaryReply reply;
  if (onResponse) {
    // Captures the callback but not the channel, which may be gone when the reply comes.
    reply = [onResponse = std::move(onResponse)](Bytes bytes) {
      MethodResponse response;
      try {
        response = StandardCodec::decodeEnvelope(bytes);
      } catch (const CodecError& e) {
        response = MethodResponse::error("codec-error", e.what());
      }
      // Called outside the try block, so a CodecError thrown by the callback is not taken for a
      // bad reply.
      onResponse(response);
    };
  }
  _messenger.send(_name, StandardCodec::encodeMethodCall({method, arguments}), std::move(reply));
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
  if (!handler) {
    _messenger.setMessageHandler(_name, {});
    return;
  }
  _messenger.setMessageHandler(
      _name, [handler = std::move(handler)](Bytes message, BinaryResponder responder) {
        // Made before decoding, so that a malformed call can still be answered with an error.
        MethodResult result(std::move(responder));
        MethodCall call;
        try {
          call = StandardCodec::decodeMethodCall(message);
        } catch (const CodecError& e) {
          result.error("codec-error", e.what());
          return;
        }
        handler(call, result);
      });
}

}  // namespace vimo::engine
