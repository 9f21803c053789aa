#include "app/core/di/container.h"

#include <gtest/gtest.h>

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

  container.popRoute(screen);
  EXPECT_EQ(counters.closes, 1);

  container.pushRoute();
  auto second = container.find<StatsLikeController>();
  EXPECT_NE(first, second);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(counters.inits, 2);
}

TEST(ContainerTest, ControllersFirstSeenOnTheMainScreenOutliveOtherScreens) {
  Counters counters;
  Container container;
  container.putLazy<Controller>([&] { return std::make_shared<Controller>(counters); });
  auto onMain = container.find<Controller>();
  const auto screen = container.pushRoute();
  container.popRoute(screen);
  EXPECT_EQ(counters.closes, 0);
  EXPECT_EQ(container.find<Controller>(), onMain);
}

TEST(ContainerTest, UnknownTypesAndDoubleRegistrationFail) {
  Counters counters;
  Container container;
  EXPECT_THROW(container.find<Controller>(), NotRegistered);
  container.putEager(std::make_shared<Controller>(counters));
  EXPECT_THROW(container.putEager(std::make_shared<Controller>(counters)), std::logic_error);
}

}  // namespace
}  // namespace vimo::di
