/*
 * Asks the host for the idle time and relays its power events, over two separate channels. Each
 * idleSeconds call sends one request and returns a task that the reply callback completes with a
 * number or an exception. Power events flow through a Stream, built on the first powerEvents call
 * and reused after it. The Stream listens to the channel once and passes events and error texts to
 * its subscribers through two signals.
 */
#include "app/core/platform/method_channel_idle_detector.h"

#include <sigc++/sigc++.h>

#include "app/core/platform/channel_errors.h"
#include "protocol/idle_power_protocol.h"
#include "vimo/engine/event_channel.h"
#include "vimo/engine/method_channel.h"

namespace vimo {
namespace {

// A name outside these four gives nullopt, which the Stream drops silently; only an event that is
// not a string reaches the error listeners.
std::optional<PowerEvent> powerEventFromName(const std::string& name) {
  if (name == protocol::kWillSleep) return PowerEvent::willSleep;
  if (name == protocol::kDidWake) return PowerEvent::didWake;
  if (name == protocol::kScreenLocked) return PowerEvent::screenLocked;
  if (name == protocol::kScreenUnlocked) return PowerEvent::screenUnlocked;
  return std::nullopt;
}

}  // namespace

class MethodChannelIdleDetector::Stream final : public PowerEventStream {
 public:
  explicit Stream(engine::BinaryMessenger& messenger)
      : _client(messenger, protocol::kPowerChannel) {
    // The callbacks capture `this`, so the Stream must stay at one address; the detector holds it
    // through a unique_ptr. Signals store nothing, so an event emitted before anyone subscribes is
    // lost.
    _client.listen(
        {},
        [this](const engine::EncodableValue& event) {
          const auto* name = std::get_if<std::string>(&event);
          if (name == nullptr) {
            _errors.emit("power event is not a string");
            return;
          }
          if (const auto mapped = powerEventFromName(*name)) _events.emit(*mapped);
        },
        [this](const std::string& code, const std::string& message) {
          _errors.emit(code + ": " + message);
        },
        {});
  }

  Subscription listen(std::function<void(PowerEvent)> onEvent,
                      std::function<void(const std::string&)> onError) override {
    // Both connections end together when the subscription does.
    sigc::connection events = _events.connect(std::move(onEvent));
    // Stays empty when no onError is given; disconnecting an empty connection does nothing, so the
    // Subscription needs no second case.
    sigc::connection errors;
    if (onError) errors = _errors.connect(std::move(onError));
    return Subscription([events, errors]() mutable {
      events.disconnect();
      errors.disconnect();
    });
  }

 private:
  engine::EventStreamClient _client;
  sigc::signal<void(PowerEvent)> _events;
  sigc::signal<void(const std::string&)> _errors;
};

MethodChannelIdleDetector::MethodChannelIdleDetector(engine::BinaryMessenger& messenger)
    : _messenger(messenger) {}

MethodChannelIdleDetector::~MethodChannelIdleDetector() = default;

async::Task<double> MethodChannelIdleDetector::idleSeconds() {
  // The callback captures a copy of `reply` and completes that, so this relies on copies sharing
  // one task with the original.
  async::TaskCompletionSource<double> reply;
  engine::MethodChannel(_messenger, protocol::kIdleChannel)
      .invokeMethod(protocol::kGetIdleSeconds, {}, [reply](const engine::MethodResponse& response) {
        using Kind = engine::MethodResponse::Kind;
        if (response.kind == Kind::notImplemented) {
          reply.setException(std::make_exception_ptr(
              MissingPluginException("no handler for getIdleSeconds on the idle channel")));
        } else if (response.kind == Kind::error) {
          reply.setException(std::make_exception_ptr(
              PlatformException(response.errorCode, response.errorMessage)));
        } else if (response.value.isNull()) {
          reply.setValue(0.0);
        } else if (const auto* seconds = std::get_if<double>(&response.value)) {
          // A reply of -3.5 becomes 0.0 and 12.5 passes unchanged. Only a double matches here: an
          // integer reply such as 5 falls through to bad-reply.
          reply.setValue(*seconds < 0.0 ? 0.0 : *seconds);
        } else {
          reply.setException(std::make_exception_ptr(
              PlatformException("bad-reply", "getIdleSeconds did not answer a number")));
        }
      });
  return reply.task();
}

PowerEventStream& MethodChannelIdleDetector::powerEvents() {
  // Set once and never replaced, so the returned reference stays valid for as long as the detector
  // lives.
  if (!_stream) _stream = std::make_unique<Stream>(_messenger);
  return *_stream;
}

}  // namespace vimo
