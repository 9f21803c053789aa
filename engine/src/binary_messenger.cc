#include "vimo/engine/binary_messenger.h"

#include <map>
#include <optional>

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
      // A reply given while the handler runs (most are: the idle time, the
      // settings) is delivered as soon as the handler returns, in this same
      // turn of the loop; a later reply travels back through the loop. Either
      // way it is dropped if the sending side has gone away meanwhile. The
      // tick's idle question thus costs one turn of the loop, not two.
      auto answeredInHandler = std::make_shared<std::optional<Bytes>>();
      auto handling = std::make_shared<bool>(true);
      BinaryReply deliver = [self, onReply, answeredInHandler, handling](Bytes reply) {
        if (*handling) {
          *answeredInHandler = std::move(reply);
          return;
        }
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
      {
        BinaryResponder responder(std::move(deliver));
        if (handler) {
          handler(std::move(message), responder);
        } else {
          responder.reply({});
        }
        *handling = false;
      }
      if (*answeredInHandler && onReply && self.lock()) onReply(std::move(**answeredInHandler));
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
