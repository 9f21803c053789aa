/*
 * Exercises method and event channels between the two sides of an in-process messenger pair. A
 * call or event sent on one side is delivered by the GLib main loop, so a test sends, checks that
 * nothing has arrived yet where that matters, then turns the loop and checks the outcome. The
 * timing is part of the contract: callers rely on a reply never running inside their own call.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <optional>

#include "vimo/engine/event_channel.h"
#include "vimo/engine/messenger_pair.h"
#include "vimo/engine/method_channel.h"

namespace vimo::engine {
namespace {

// Runs whatever is ready and returns as soon as nothing is; it does not wait for work that becomes
// ready later.
void drain() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

class ChannelsTest : public ::testing::Test {
 protected:
  // Must stay first: both channels are built from its sides. They meet because they use the same
  // channel name.
  MessengerPair pair;
  MethodChannel hostChannel{pair.hostSide(), "test/method"};
  MethodChannel appChannel{pair.appSide(), "test/method"};
};

TEST_F(ChannelsTest, RepliesArriveLaterOnTheMainLoop) {
  hostChannel.setMethodCallHandler([](const MethodCall& call, const MethodResult& result) {
    result.success(call.method + "!");
  });
  std::optional<MethodResponse> response;
  // The callback writes to a local by reference, so the loop has to be drained before the test
  // returns.
  appChannel.invokeMethod("ping", {}, [&](const MethodResponse& r) { response = r; });
  EXPECT_FALSE(response) << "a reply must never arrive inside the call";
  drain();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->kind, MethodResponse::Kind::success);
  EXPECT_EQ(response->value, EncodableValue("ping!"));
}

TEST_F(ChannelsTest, AnAnswerGivenByTheHandlerArrivesInItsTurnAndALaterOneInALaterTurn) {
  // The once-a-second idle question rides on this: one turn of the loop each.
  std::optional<MethodResult> kept;
  bool handlerReturned = false;
  hostChannel.setMethodCallHandler([&](const MethodCall& call, const MethodResult& result) {
    if (call.method == "later") {
      kept.emplace(result);
      return;
    }
    result.success(1.0);
    handlerReturned = true;
  });
  // Empty means no reply yet; false would mean that the reply ran before the handler had finished.
  std::optional<bool> returnedFirst;
  appChannel.invokeMethod("now", {},
                          [&](const MethodResponse&) { returnedFirst = handlerReturned; });
  // Exactly one turn, not drain(), as the request and its answer must both fit in it.
  EXPECT_TRUE(g_main_context_iteration(nullptr, FALSE));
  ASSERT_TRUE(returnedFirst) << "the answer waited for another turn";
  EXPECT_TRUE(*returnedFirst) << "the answer came inside the handler";

  std::optional<MethodResponse> late;
  appChannel.invokeMethod("later", {}, [&](const MethodResponse& r) { late = r; });
  // Delivers the call; the handler only stores the result, so no reply is due yet.
  drain();
  ASSERT_TRUE(kept);
  kept->success(2.0);
  EXPECT_FALSE(late) << "an answer given outside the handler must not arrive inside it";
  drain();
  ASSERT_TRUE(late);
  EXPECT_EQ(late->value, EncodableValue(2.0));
}

TEST_F(ChannelsTest, UnhandledMethodsAreNotImplemented) {
  // No handler is set on the host channel in this test, and the caller still gets an answer
  // instead of waiting forever.
  std::optional<MethodResponse> noHandler;
  appChannel.invokeMethod("anything", {}, [&](const MethodResponse& r) { noHandler = r; });
  // A handler that drops the result without answering also answers not-implemented.
  MethodChannel silent(pair.hostSide(), "test/silent");
  silent.setMethodCallHandler([](const MethodCall&, const MethodResult&) {});
  std::optional<MethodResponse> dropped;
  // This channel object is a temporary, gone before the loop turns. The reply must reach the
  // callback all the same.
  MethodChannel(pair.appSide(), "test/silent").invokeMethod("x", {}, [&](const MethodResponse& r) {
    dropped = r;
  });
  drain();
  ASSERT_TRUE(noHandler && dropped);
  EXPECT_EQ(noHandler->kind, MethodResponse::Kind::notImplemented);
  EXPECT_EQ(dropped->kind, MethodResponse::Kind::notImplemented);
}

TEST_F(ChannelsTest, ErrorsReachTheCallerAsErrors) {
  hostChannel.setMethodCallHandler([](const MethodCall&, const MethodResult& result) {
    result.error("no-bus", "the bus is gone", std::int64_t{3});
    result.success(1.0);  // only the first answer counts
  });
  // A list, since a second reply would overwrite a single variable unnoticed.
  std::vector<MethodResponse> responses;
  appChannel.invokeMethod("x", {}, [&](const MethodResponse& r) { responses.push_back(r); });
  drain();
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].kind, MethodResponse::Kind::error);
  EXPECT_EQ(responses[0].errorCode, "no-bus");
  EXPECT_EQ(responses[0].errorMessage, "the bus is gone");
  EXPECT_EQ(responses[0].errorDetails, EncodableValue(std::int64_t{3}));
}

TEST_F(ChannelsTest, EventStreamListensDeliversAndCancels) {
  EventChannel host(pair.hostSide(), "test/events");
  // Filled when the listen request reaches the host, so it may be used only after the first drain.
  std::optional<EventSink> sink;
  int listens = 0;
  int cancels = 0;
  host.setStreamHandler(
      [&](const EncodableValue&, const EventSink& s) {
        // Returning an empty optional reports that listening succeeded.
        ++listens;
        sink.emplace(s);
        return std::optional<StreamError>();
      },
      [&](const EncodableValue&) {
        ++cancels;
        return std::optional<StreamError>();
      });

  EventStreamClient client(pair.appSide(), "test/events");
  std::vector<EncodableValue> events;
  std::vector<std::string> errors;
  client.listen(
      {}, [&](const EncodableValue& e) { events.push_back(e); },
      [&](const std::string& code, const std::string&) { errors.push_back(code); }, {});
  drain();
  ASSERT_EQ(listens, 1);
  sink->success("willSleep");
  sink->error("oops", "bad");
  sink->success("didWake");
  drain();
  // Values and errors go to separate lists. The order of the two values is checked, and the error
  // between them must not end the stream.
  EXPECT_EQ(events, (std::vector<EncodableValue>{"willSleep", "didWake"}));
  EXPECT_EQ(errors, std::vector<std::string>{"oops"});

  client.cancel();
  // Cancelling is a message too: the host's handler hears of it only when the loop turns.
  drain();
  EXPECT_EQ(cancels, 1);
  // The test's copy of the sink outlives the subscription, and sending through it must be
  // harmless.
  sink->success("screenLocked");
  drain();
  EXPECT_EQ(events.size(), 2u) << "no events after cancel";
}

}  // namespace
}  // namespace vimo::engine
