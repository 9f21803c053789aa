#include "vimo/engine/binary_messenger.h"

#include <map>

#include "vimo/engine/main_context_post.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo::engine {

struct BinaryResponder::Slot {
  BinaryReply send;
  bool answered = false;
  ~Slot() {
    if (!answered && send) send({});
  }
};

BinaryResponder::BinaryResponder(BinaryReply send) : _slot(std::make_shared<Slot>()) {
  _slot->send = std::move(send);
}

void BinaryResponder::reply(Bytes bytes) const {
  if (!_slot || _slot->answered) return;
  _slot->answered = true;
  if (_slot->send) _slot->send(std::move(bytes));
}

class MessengerPair::Endpoint : public BinaryMessenger,
                                public std::enable_shared_from_this<Endpoint> {
 public:
  explicit Endpoint(GMainContext* context) : _context(context) {}

  void connect(const std::shared_ptr<Endpoint>& peer) { _peer = peer; }

  void send(const std::string& channel, Bytes message, BinaryReply onReply) override {
    std::weak_ptr<Endpoint> self = shared_from_this();
    std::weak_ptr<Endpoint> peer = _peer;
    postToMainContext(_context, [self, peer, channel, message = std::move(message),
                                 onReply = std::move(onReply)]() mutable {
      // The reply travels back through the loop too, and is dropped if the
      // sending side has gone away meanwhile.
      BinaryReply deliver = [self, onReply](Bytes reply) {
        auto sender = self.lock();
        if (!sender || !onReply) return;
        postToMainContext(sender->_context, [self, onReply, reply = std::move(reply)]() mutable {
          if (self.lock()) onReply(std::move(reply));
        });
      };
      auto receiver = peer.lock();
      BinaryMessageHandler handler;
      if (receiver) {
        auto it = receiver->_handlers.find(channel);
        if (it != receiver->_handlers.end()) handler = it->second;
      }
      BinaryResponder responder(std::move(deliver));
      if (handler) {
        handler(std::move(message), responder);
      } else {
        responder.reply({});
      }
    });
  }

  void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) override {
    if (handler) {
      _handlers[channel] = std::move(handler);
    } else {
      _handlers.erase(channel);
    }
  }

 private:
  GMainContext* _context;
  std::weak_ptr<Endpoint> _peer;
  std::map<std::string, BinaryMessageHandler> _handlers;
};

MessengerPair::MessengerPair(GMainContext* context) {
  if (context == nullptr) context = g_main_context_default();
  _host = std::make_shared<Endpoint>(context);
  _app = std::make_shared<Endpoint>(context);
  _host->connect(_app);
  _app->connect(_host);
}

MessengerPair::~MessengerPair() = default;

BinaryMessenger& MessengerPair::hostSide() { return *_host; }
BinaryMessenger& MessengerPair::appSide() { return *_app; }

}  // namespace vimo::engine
