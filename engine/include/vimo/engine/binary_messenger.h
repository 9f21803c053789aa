#pragma once

#include <functional>
#include <memory>
#include <string>

#include "vimo/engine/standard_codec.h"

namespace vimo::engine {

// Receives the reply to one message; an empty reply means nobody handled it.
using BinaryReply = std::function<void(Bytes reply)>;

// The answer slot of one incoming message. Copies share the slot; the first
// reply wins, and a slot dropped unanswered replies empty so no sender waits
// forever.
class BinaryResponder {
 public:
  BinaryResponder() = default;
  explicit BinaryResponder(BinaryReply send);

  void reply(Bytes bytes) const;

 private:
  struct Slot;
  std::shared_ptr<Slot> _slot;
};

using BinaryMessageHandler = std::function<void(Bytes message, BinaryResponder responder)>;

// One end of the byte pipe between the host and the application. Handlers and
// replies always run on the main loop, never inside `send`. A reply the
// handler gives before it returns arrives right after it returns, in the same
// turn of the loop; one given later arrives in a later turn.
class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;
  virtual void send(const std::string& channel, Bytes message, BinaryReply onReply) = 0;
  // An empty handler removes the channel's handler.
  virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace vimo::engine
