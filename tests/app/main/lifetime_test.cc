// Screens and controllers go while their work is still waiting on the
// database thread; the work then finishes without touching what is gone.
// These fail under AddressSanitizer when a coroutine or a callback outlives
// what it points at (docs/lifetimes.md).
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/async/run_until_complete.h"
#include "app/main/start_up.h"
#include "app/main/vimo_vimo_app.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_start_up.h"
#include "tests/support/widget_tree.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo {
namespace {

class LifetimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  }

  // Started, with the start's own loads (recovery, today's total, the board)
  // still on their way back from the database thread.
  std::shared_ptr<Application> start() {
    auto app = std::make_shared<Application>();
    async::runUntilComplete(
        startUp(app, testing::testStartUpOptions(
                         home, messengers, std::make_shared<testing::FakeLocalNotification>())));
    return app;
  }

  // Opens a screen by its button on the home screen and closes it again
  // before anything it started has come back.
  static void openAndCloseAtOnce(Application& app, const std::string& button) {
    auto buttons = testing::buttonsWithTooltip(app.root->widget(), button);
    ASSERT_FALSE(buttons.empty()) << button;
    buttons[0]->clicked();
    ASSERT_EQ(app.root->navigator().depth(), 1u) << button;
    app.root->navigator().pop();
  }

  testing::TempHome home;
  engine::MessengerPair messengers;
};

TEST_F(LifetimeTest, EachScreenAndItsControllersGoWhileTheirLoadsAreOnTheirWay) {
  auto app = start();
  async::pumpMainLoop(100);
  for (const char* screen : {"Settings", "Statistics", "History", "Projects & tasks"}) {
    openAndCloseAtOnce(*app, screen);
  }
  // The history of a day, pushed from the statistics, then both gone.
  auto statistics = testing::buttonsWithTooltip(app->root->widget(), "Statistics");
  statistics[0]->clicked();
  auto dayHistory = testing::buttonsWithTooltip(app->root->widget(), "History of this day");
  if (!dayHistory.empty()) dayHistory[0]->clicked();
  while (app->root->navigator().depth() > 0) app->root->navigator().pop();
  async::pumpMainLoop(200);
  EXPECT_EQ(app->root->navigator().depth(), 0u);
}

TEST_F(LifetimeTest, TheWholeApplicationGoesWhileItsStartIsStillLoading) {
  auto app = start();
  // Tracking started too: its first save and checkpoint are under way.
  async::startWithoutWaiting(app->graph->tracking->toggle(), "a start");
  app.reset();
  async::pumpMainLoop(200);
}

TEST_F(LifetimeTest, ALanguageSwitchRebuildsOpenScreensWhileTheirLoadsAreOnTheirWay) {
  auto app = start();
  auto settings = testing::buttonsWithTooltip(app->root->widget(), "Settings");
  ASSERT_FALSE(settings.empty());
  settings[0]->clicked();
  app->root->setLanguage("fr");
  app->root->setLanguage("en");
  async::pumpMainLoop(200);
  EXPECT_EQ(app->root->navigator().depth(), 1u);
}

}  // namespace
}  // namespace vimo
