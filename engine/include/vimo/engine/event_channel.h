#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "vimo/engine/binary_messenger.h"
#include "vimo/engine/standard_codec.h"

namespace vimo::engine {

// Host side: where the events of one stream go.
class EventSink {
 public:
  EventSink(BinaryMessenger& messenger, std::string channel)
      : _messenger(messenger), _channel(std::move(channel)) {}

  void success(const EncodableValue& event) const;
  void error(const std::string& code, const std::string& message,
             const EncodableValue& details = {}) const;
  void endOfStream() const;

 private:
  BinaryMessenger& _messenger;
  std::string _channel;
};

struct StreamError {
  std::string code;
  std::string message;
};

// A listen or cancel handler answers nullopt for success.
using StreamListenHandler = std::function<std::optional<StreamError>(
    const EncodableValue& arguments, const EventSink& sink)>;
using StreamCancelHandler =
    std::function<std::optional<StreamError>(const EncodableValue& arguments)>;

// Host side of a stream of events: the application listens and cancels with
// method calls on the channel, and events flow back as envelopes on the same name.
class EventChannel {
 public:
  EventChannel(BinaryMessenger& messenger, std::string name);

  void setStreamHandler(StreamListenHandler onListen, StreamCancelHandler onCancel) const;

 private:
  BinaryMessenger& _messenger;
  std::string _name;
};

// Application side of an event stream.
class EventStreamClient {
 public:
  using OnEvent = std::function<void(const EncodableValue& event)>;
  using OnError = std::function<void(const std::string& code, const std::string& message)>;
  using OnDone = std::function<void()>;

  EventStreamClient(BinaryMessenger& messenger, std::string name);
  ~EventStreamClient();
  EventStreamClient(const EventStreamClient&) = delete;
  EventStreamClient& operator=(const EventStreamClient&) = delete;

  // A refused listen arrives through onError.
  void listen(const EncodableValue& arguments, OnEvent onEvent, OnError onError, OnDone onDone);
  void cancel();

 private:
  BinaryMessenger& _messenger;
  std::string _name;
  bool _listening = false;
};

}  // namespace vimo::engine
