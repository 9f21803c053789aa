// The compositor's idle notifications become seconds since the last input,
// against a stand-in compositor that offers one protocol, the other, both or
// neither (the real Sway test covers only the older protocol).
#include "host/idle_plugin/wayland_idle_watch.h"

#include <gtest/gtest.h>

#include "tests/support/fake_idle_compositor.h"

namespace {

using vimo::testing::FakeIdleCompositor;

std::unique_ptr<WaylandIdleWatch> bindTo(FakeIdleCompositor& compositor) {
  compositor.serveInBackground();
  auto watch = WaylandIdleWatch::bind(compositor.client());
  compositor.settle();
  return watch;
}

TEST(WaylandIdleWatchTest, TheNewerProtocolIsPreferredAndNothingIsBoundWithoutOneOrASeat) {
  struct Case {
    const char* compositor;
    FakeIdleCompositor::Offer offer;
    const char* protocol;  // nullptr: nothing bound
  };
  const Case cases[] = {
      {"Plasma 5.27+, recent wlroots", {true, true, true}, "ext_idle_notifier_v1"},
      {"Sway 1.7, older KWin", {true, false, true}, "org_kde_kwin_idle"},
      {"a compositor with neither", {true, false, false}, nullptr},
      {"no seat", {false, true, true}, nullptr},
  };
  for (const auto& c : cases) {
    FakeIdleCompositor compositor(c.offer);
    auto watch = bindTo(compositor);
    if (c.protocol == nullptr) {
      EXPECT_EQ(watch, nullptr) << c.compositor;
      EXPECT_TRUE(compositor.notifications.empty()) << c.compositor;
      continue;
    }
    ASSERT_NE(watch, nullptr) << c.compositor;
    EXPECT_STREQ(watch->protocolName(), c.protocol) << c.compositor;
    ASSERT_EQ(compositor.requestedTimeouts.size(), 1u) << c.compositor << ": one notification";
    EXPECT_EQ(compositor.requestedTimeouts[0], WaylandIdleWatch::kTimeoutMs) << c.compositor;
  }
}

TEST(WaylandIdleWatchTest, IdleCountsFromWhenInputStoppedAndResetsOnInput) {
  for (const auto offer : {FakeIdleCompositor::Offer{true, true, false},
                           FakeIdleCompositor::Offer{true, false, true}}) {
    FakeIdleCompositor compositor(offer);
    auto watch = bindTo(compositor);
    ASSERT_NE(watch, nullptr);
    const double timeout = WaylandIdleWatch::kTimeoutMs / 1000.0;
    EXPECT_EQ(watch->idleSeconds(), 0.0) << "no input expected yet is not idle";
    compositor.sendIdle();
    // Input stopped one timeout before the compositor said so.
    EXPECT_GE(watch->idleSeconds(), timeout) << watch->protocolName();
    EXPECT_LT(watch->idleSeconds(), timeout + 1.0) << watch->protocolName();
    compositor.sendResumed();
    EXPECT_EQ(watch->idleSeconds(), 0.0) << watch->protocolName();
    compositor.sendIdle();
    EXPECT_GE(watch->idleSeconds(), timeout) << "idle again after the next pause";
    // Letting go of the watch releases the notification.
    watch.reset();
    compositor.settle();
    EXPECT_EQ(compositor.released, 1) << offer.extIdleNotifier;
    EXPECT_TRUE(compositor.notifications.empty());
  }
}

}  // namespace
