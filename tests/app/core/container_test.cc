/*
 * Checks when the container builds its instances, which lookups share one, and when and in what
 * order closing hooks run. The helper classes report their hooks to counters or a list owned by
 * each test and declared before the container, because closing hooks still write to them while it
 * is destroyed. `pushRoute` and `popRoute` stand for a screen opening and closing; an instance
 * belongs to the screen that was open at its first lookup.
 */
#include "app/core/di/container.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vimo::di {
namespace {

struct Counters {
  int inits = 0;
  int closes = 0;
};

class Controller : public Lifecycle {
 public:
  explicit Controller(Counters& counters) : _counters(counters) {}
  void onInit() override { ++_counters.inits; }
  void onClose() override { ++_counters.closes; }

 private:
  Counters& _counters;
};

// A type of its own with the same behaviour, since the container looks instances up by type.
class StatsLikeController : public Controller {
  using Controller::Controller;
};

TEST(ContainerTest, EagerInstancesInitialiseAtRegistration) {
  Counters counters;
  {
    Container container;
    container.putEager(std::make_shared<Controller>(counters));
    EXPECT_EQ(counters.inits, 1);
    EXPECT_EQ(container.find<Controller>(), container.find<Controller>());
  }
  // Read after the inner scope, whose end destroys the container.
  EXPECT_EQ(counters.closes, 1) << "closing hooks run when the application ends";
}

TEST(ContainerTest, LazyScreenControllerIsDisposedWithItsScreenAndRebuilt) {
  Counters counters;
  Container container;
  int builds = 0;
  container.putLazy<StatsLikeController>([&] {
    ++builds;
    return std::make_shared<StatsLikeController>(counters);
  });
  EXPECT_EQ(builds, 0) << "nothing is built before the first lookup";

  const auto screen = container.pushRoute();
  auto first = container.find<StatsLikeController>();
  EXPECT_EQ(first, container.find<StatsLikeController>());
  EXPECT_EQ(counters.inits, 1);

  // Closing the screen drops the instance but keeps its factory, so the next lookup builds a
  // second one.
  container.popRoute(screen);
  EXPECT_EQ(counters.closes, 1);

  container.pushRoute();
  auto second = container.find<StatsLikeController>();
  // `first` still holds the old instance, so its address cannot be reused and the comparison is
  // meaningful.
  EXPECT_NE(first, second);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(counters.inits, 2);
}

TEST(ContainerTest, ControllersFirstSeenOnTheMainScreenOutliveOtherScreens) {
  Counters counters;
  Container container;
  container.putLazy<Controller>([&] { return std::make_shared<Controller>(counters); });
  // Looked up before any `pushRoute`, so it belongs to the main screen and the pop below must
  // leave it open.
  auto onMain = container.find<Controller>();
  const auto screen = container.pushRoute();
  container.popRoute(screen);
  EXPECT_EQ(counters.closes, 0);
  EXPECT_EQ(container.find<Controller>(), onMain);
}

// Records the order of closing hooks; `uses` is looked up from its onInit.
template <int N>
class Named : public Lifecycle {
 public:
  // Each N makes a separate type, so the container can hold several side by side and `closed`
  // shows which one ended.
  Named(std::vector<int>& closed, std::function<void()> uses = {})
      : _closed(closed), _uses(std::move(uses)) {}
  void onInit() override {
    // Calling an empty std::function would throw, and most instances here look nothing up.
    if (_uses) _uses();
  }
  void onClose() override { _closed.push_back(N); }

 private:
  std::vector<int>& _closed;
  std::function<void()> _uses;
};

TEST(ContainerTest, DisposesNewestFirstWithWhatAnOnInitLookedUpOutlivingIt) {
  std::vector<int> closed;
  {
    Container container;
    container.putLazy<Named<2>>([&] { return std::make_shared<Named<2>>(closed); });
    // 1 looks 2 up in its onInit: 2 is made during 1's start-up and must outlive it.
    container.putLazy<Named<1>>(
        [&] { return std::make_shared<Named<1>>(closed, [&] { container.find<Named<2>>(); }); });
    // Building 1 runs its onInit, which builds 2. Ordering by construction alone would close 2
    // first, while 1 may still need it.
    container.find<Named<1>>();
    // A screen's controllers go newest first too, whatever the hash map's order.
    container.putLazy<Named<3>>([&] { return std::make_shared<Named<3>>(closed); });
    container.putLazy<Named<4>>([&] { return std::make_shared<Named<4>>(closed); });
    container.putLazy<Named<5>>([&] { return std::make_shared<Named<5>>(closed); });
    const auto screen = container.pushRoute();
    container.find<Named<3>>();
    container.find<Named<4>>();
    container.find<Named<5>>();
    container.popRoute(screen);
    // Only the screen's three have closed, in reverse of their lookups; 1 and 2 belong to the main
    // screen.
    EXPECT_EQ(closed, (std::vector<int>{5, 4, 3}));
    // Leaves the list to the closings at the container's own end.
    closed.clear();
  }
  EXPECT_EQ(closed, (std::vector<int>{1, 2}));
}

TEST(ContainerTest, UnknownTypesAndDoubleRegistrationFail) {
  Counters counters;
  Container container;
  // The failed lookup must leave nothing behind: the registration that follows has to succeed, and
  // only the second one throws.
  EXPECT_THROW(container.find<Controller>(), NotRegistered);
  container.putEager(std::make_shared<Controller>(counters));
  EXPECT_THROW(container.putEager(std::make_shared<Controller>(counters)), std::logic_error);
}

}  // namespace
}  // namespace vimo::di
