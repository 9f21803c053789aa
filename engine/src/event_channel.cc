/*
 * Carries a one-way stream of events over a named messenger channel, with both directions sharing
 * the name. The client installs its event handler, then sends "listen" as a method call; the
 * stream handler gets a sink that pushes envelopes back until an empty message ends the stream.
 * Callbacks and the name are copied into the handlers, while the messenger is held by reference
 * and must outlive them.
 */
#include "vimo/engine/event_channel.h"

#include "vimo/engine/method_channel.h"

namespace vimo::engine {

void EventSink::success(const EncodableValue& event) const {
  _messenger.send(_channel, StandardCodec::encodeSuccessEnvelope(event), {});
}

void EventSink::error(const std::string& code, const std::string& message,
                      const EncodableValue& details) const {
  _messenger.send(_channel, StandardCodec::encodeErrorEnvelope(code, message, details), {});
}

// An event or error envelope starts with a tag byte, so an empty message cannot be mistaken for
// one.
void EventSink::endOfStream() const { _messenger.send(_channel, {}, {}); }

EventChannel::EventChannel(BinaryMessenger& messenger, std::string name)
    : _messenger(messenger), _name(std::move(name)) {}

void EventChannel::setStreamHandler(StreamListenHandler onListen,
                                    StreamCancelHandler onCancel) const {
  MethodChannel channel(_messenger, _name);
  auto& messenger = _messenger;
  auto name = _name;
  channel.setMethodCallHandler(
      [&messenger, name, onListen, onCancel](const MethodCall& call, const MethodResult& result) {
        // Stays empty when the matching callback is not set, so such a call is answered with
        // success.
        std::optional<StreamError> failure;
        if (call.method == "listen") {
          if (onListen) failure = onListen(call.arguments, EventSink(messenger, name));
        } else if (call.method == "cancel") {
          if (onCancel) failure = onCancel(call.arguments);
        } else {
          result.notImplemented();
          return;
        }
        if (failure) {
          result.error(failure->code, failure->message);
        } else {
          result.success();
        }
      });
}

EventStreamClient::EventStreamClient(BinaryMessenger& messenger, std::string name)
    : _messenger(messenger), _name(std::move(name)) {}

EventStreamClient::~EventStreamClient() {
  if (_listening) _messenger.setMessageHandler(_name, {});
}

void EventStreamClient::listen(const EncodableValue& arguments, OnEvent onEvent, OnError onError,
                               OnDone onDone) {
  _listening = true;
  // Installed before "listen" goes out, so the first event already finds a handler.
  _messenger.setMessageHandler(
      _name, [onEvent, onError, onDone](Bytes message, BinaryResponder responder) {
        responder.reply({});
        if (message.empty()) {
          if (onDone) onDone();
          return;
        }
        MethodResponse envelope;
        try {
          envelope = StandardCodec::decodeEnvelope(message);
        } catch (const CodecError& e) {
          if (onError) onError("codec-error", e.what());
          return;
        }
        if (envelope.kind == MethodResponse::Kind::success) {
          if (onEvent) onEvent(envelope.value);
        } else if (onError) {
          onError(envelope.errorCode, envelope.errorMessage);
        }
      });
  // The reply matters here only when it reports a failure; a successful one is dropped silently.
  // The channel can be a temporary because the reply closure holds no reference to it.
  MethodChannel(_messenger, _name)
      .invokeMethod("listen", arguments, [onError](const MethodResponse& response) {
        if (response.kind == MethodResponse::Kind::error && onError) {
          onError(response.errorCode, response.errorMessage);
        } else if (response.kind == MethodResponse::Kind::notImplemented && onError) {
          onError("not-implemented", "no stream handler on this channel");
        }
      });
}

void EventStreamClient::cancel() {
  if (!_listening) return;
  _listening = false;
  // Removed before "cancel" is sent, so events still on their way are not delivered to the
  // callbacks.
  _messenger.setMessageHandler(_name, {});
  MethodChannel(_messenger, _name).invokeMethod("cancel", {}, {});
}

}  // namespace vimo::engine
