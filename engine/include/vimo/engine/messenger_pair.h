#pragma once

#include <glib.h>

#include <memory>

#include "vimo/engine/binary_messenger.h"

namespace vimo::engine {

// Two connected messengers: what one side sends reaches the other side's
// handler, on the given main context.
class MessengerPair {
 public:
  explicit MessengerPair(GMainContext* context = nullptr);
  ~MessengerPair();
  MessengerPair(const MessengerPair&) = delete;
  MessengerPair& operator=(const MessengerPair&) = delete;

  BinaryMessenger& hostSide();
  BinaryMessenger& appSide();

 private:
  class Endpoint;
  std::shared_ptr<Endpoint> _host;
  std::shared_ptr<Endpoint> _app;
};

}  // namespace vimo::engine
