/*
 * Tests the app's end of the idle and power channels against a host scripted in the same process.
 * A messenger pair links the two ends: handlers are set on the host side, and the detector talks
 * through the app side. Idle time is a call with one reply, which becomes a number or an
 * exception. Power events are a stream shared by its listeners, with messages delivered as the
 * main loop runs.
 */
#include "app/core/platform/method_channel_idle_detector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/channel_errors.h"
#include "protocol/idle_power_protocol.h"
#include "vimo/engine/event_channel.h"
#include "vimo/engine/messenger_pair.h"
#include "vimo/engine/method_channel.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using engine::EncodableValue;

// A scripted host on the other end of the channels.
class MethodChannelIdleDetectorTest : public ::testing::Test {
 protected:
  // The channel object is a temporary, but its handler stays registered on the host side and
  // answers later calls. Calling this again replaces the answer, which lets a test go through
  // several replies with one detector.
  void answerWith(EncodableValue value) {
    engine::MethodChannel(pair.hostSide(), protocol::kIdleChannel)
        .setMethodCallHandler([value](const engine::MethodCall&, const engine::MethodResult& r) {
          r.success(value);
        });
  }

  // Declared before the detector, which is built from its app side and must not outlive it.
  engine::MessengerPair pair;
  MethodChannelIdleDetector detector{pair.appSide()};
};

TEST_F(MethodChannelIdleDetectorTest, RepliesBecomeSecondsNeverNegative) {
  struct Case {
    EncodableValue reply;
    double expected;
  };
  // A null reply counts as no idle time, and -3 is raised to 0; other values pass unchanged,
  // fractions included.
  for (const auto& c : {Case{1.5, 1.5}, Case{0.0, 0.0}, Case{EncodableValue(), 0.0},
                        Case{-3.0, 0.0}, Case{86400.25, 86400.25}}) {
    answerWith(c.reply);
    EXPECT_EQ(runUntilComplete(detector.idleSeconds()), c.expected);
  }
}

TEST_F(MethodChannelIdleDetectorTest, ChannelFailuresPropagate) {
  // No handler has been set on the host side yet, which is a different failure from a host that
  // answers with an error.
  EXPECT_THROW(runUntilComplete(detector.idleSeconds()), MissingPluginException);
  engine::MethodChannel(pair.hostSide(), protocol::kIdleChannel)
      .setMethodCallHandler([](const engine::MethodCall&, const engine::MethodResult& r) {
        r.error("no-x", "no display");
      });
  EXPECT_THROW(runUntilComplete(detector.idleSeconds()), PlatformException);
  // A reply that is text where a number belongs is treated as a platform error, not as 0.
  answerWith("soon");
  EXPECT_THROW(runUntilComplete(detector.idleSeconds()), PlatformException);
}

TEST_F(MethodChannelIdleDetectorTest, OneSharedStreamMapsExactNamesOnly) {
  int listens = 0;
  // Empty until the host sees a listen; the copy kept here lets the test send events after the
  // handler has returned.
  std::optional<engine::EventSink> sink;
  engine::EventChannel(pair.hostSide(), protocol::kPowerChannel)
      .setStreamHandler(
          [&](const EncodableValue&, const engine::EventSink& s) {
            ++listens;
            sink.emplace(s);
            return std::optional<engine::StreamError>();
          },
          {});
  std::vector<PowerEvent> first;
  std::vector<PowerEvent> second;
  int errors = 0;
  auto a = detector.powerEvents().listen([&](PowerEvent e) { first.push_back(e); },
                                         [&](const std::string&) { ++errors; });
  auto b = detector.powerEvents().listen([&](PowerEvent e) { second.push_back(e); }, {});
  // The listen request reaches the host through the main loop, so the sink exists only after this.
  async::drainMainLoop();
  ASSERT_TRUE(sink);
  // Of the seven events four are known names. "WillSleep" differs in case and "hibernate" is
  // unknown: both are dropped without an error. The number 3 is the one that reaches the error
  // callback.
  for (const EncodableValue& event :
       {EncodableValue("willSleep"), EncodableValue("WillSleep"), EncodableValue("didWake"),
        EncodableValue("screenLocked"), EncodableValue("hibernate"),
        EncodableValue(std::int64_t{3}), EncodableValue("screenUnlocked")}) {
    sink->success(event);
  }
  async::drainMainLoop();
  const std::vector<PowerEvent> all = {PowerEvent::willSleep, PowerEvent::didWake,
                                       PowerEvent::screenLocked, PowerEvent::screenUnlocked};
  EXPECT_EQ(first, all);
  EXPECT_EQ(second, all);
  EXPECT_EQ(errors, 1) << "a non-string arrives as an error";
  EXPECT_EQ(listens, 1) << "one native listen per run";

  // Cancelling one listener must not end the stream for the other: the first stays at 4 events
  // while the second gets its fifth.
  a.cancel();
  sink->success("didWake");
  async::drainMainLoop();
  EXPECT_EQ(first.size(), 4u);
  EXPECT_EQ(second.size(), 5u);
}

}  // namespace
}  // namespace vimo
