/*
 * Drives the hotkey service against a recording platform and checks what it asks for and in which
 * order. setEnabled() leads to unregisterAll() and, when switching on, to registerHotkey(); the
 * recorder logs both, counts live registrations and keeps the press callback so that a test can
 * fire it. Tests hold the recorder through a shared_ptr, so they can still inspect it once the
 * service is gone.
 */
#include "app/features/settings/data/global_hotkey_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/async/run_until_complete.h"

namespace vimo {
namespace {

using async::runUntilComplete;

class RecordingHotkeys final : public platform::GlobalHotkeys {
 public:
  void unregisterAll() override {
    log.push_back("unregister all");
    // Counts down the failures still to come: with 1, the first call throws and the next succeeds.
    // A failing call is logged but leaves the registrations as they were.
    if (failUnregister > 0) {
      --failUnregister;
      throw std::runtime_error("no display");
    }
    registered = 0;
  }
  void askCanGrab(std::function<void(bool)> answer) override { answer(true); }
  void registerHotkey(const std::string& accelerator, const std::string& description,
                      std::function<void()> onPress) override {
    log.push_back("register " + accelerator);
    lastDescription = description;
    // Thrown after logging but before counting, so a refused shortcut shows up in the log while
    // registered and press stay unchanged.
    if (taken) throw std::runtime_error("taken");
    ++registered;
    press = std::move(onPress);
  }
  void setBindingListener(std::function<void()> l) override { listener = std::move(l); }
  [[nodiscard]] std::string desktopBinding() const override { return binding; }
  std::vector<std::string> log;
  std::string lastDescription;
  std::function<void()> listener;
  std::string binding;
  int failUnregister = 0;
  bool taken = false;
  int registered = 0;
  std::function<void()> press;
};

using Log = std::vector<std::string>;

TEST(GlobalHotkeyServiceTest, EveryChangeUnregistersFirstSoAtMostOneExists) {
  auto platform = std::make_shared<RecordingHotkeys>();
  GlobalHotkeyService service(platform);
  int presses = 0;
  runUntilComplete(service.setEnabled(true, [&] { ++presses; }));
  runUntilComplete(service.setEnabled(true, [&] { ++presses; }));
  EXPECT_EQ(platform->registered, 1);
  // The first switch-on cleans up once for the service and once for the change, then registers.
  // The second needs only its own clean-up, giving three unregisters and two registers.
  EXPECT_EQ(platform->log, (Log{"unregister all", "unregister all", "register <Alt><Shift>a",
                                "unregister all", "register <Alt><Shift>a"}));
  platform->press();
  EXPECT_EQ(presses, 1);
  runUntilComplete(service.setEnabled(false, {}));
  EXPECT_EQ(platform->registered, 0);
}

// Desktops that ask the user to confirm show what the shortcut does, in the
// language the interface has when it is bound.
TEST(GlobalHotkeyServiceTest, TheDescriptionIsTakenWhenTheShortcutIsBound) {
  auto platform = std::make_shared<RecordingHotkeys>();
  std::string language = "Start or stop tracking";
  // The text comes from a callback asked again at each binding; a string passed once would keep
  // the first language.
  GlobalHotkeyService service(platform, [&] { return language; });
  runUntilComplete(service.setEnabled(true, [] {}));
  EXPECT_EQ(platform->lastDescription, "Start or stop tracking");
  language = "Démarrer ou arrêter le suivi";
  runUntilComplete(service.setEnabled(true, [] {}));
  EXPECT_EQ(platform->lastDescription, "Démarrer ou arrêter le suivi");
}

// The desktop names the binding when the user confirms it, later.
TEST(GlobalHotkeyServiceTest, TheBindingFollowsWhatTheDesktopSays) {
  auto platform = std::make_shared<RecordingHotkeys>();
  {
    GlobalHotkeyService service(platform);
    EXPECT_EQ(service.desktopBinding().get(), "");
    ASSERT_TRUE(platform->listener);
    // The listener carries no value, so the new binding must be in place before it is called for
    // the service to read it.
    platform->binding = "Meta+T";
    platform->listener();
    EXPECT_EQ(service.desktopBinding().get(), "Meta+T");
  }
  EXPECT_FALSE(platform->listener) << "a service that is gone is not called";
}

TEST(GlobalHotkeyServiceTest, AFailedFirstCleanUpIsRetriedAndATakenShortcutFailsSilently) {
  auto platform = std::make_shared<RecordingHotkeys>();
  platform->failUnregister = 1;
  GlobalHotkeyService service(platform);
  // A clean-up failure reaches the caller and leaves the service uninitialised, so the next call
  // tries again. A refused registration is swallowed instead, and initialised() still becomes
  // true.
  EXPECT_THROW(runUntilComplete(service.setEnabled(true, [] {})), std::runtime_error);
  EXPECT_FALSE(service.initialised());
  platform->taken = true;
  EXPECT_NO_THROW(runUntilComplete(service.setEnabled(true, [] {})));
  EXPECT_TRUE(service.initialised());
  EXPECT_EQ(platform->registered, 0);
}

TEST(GlobalHotkeyServiceTest, WithoutGlobalShortcutsNothingHappensAndNothingFails) {
  // A null platform is accepted and makes switching on a no-op.
  GlobalHotkeyService service(nullptr);
  EXPECT_NO_THROW(runUntilComplete(service.setEnabled(true, [] {})));
}

}  // namespace
}  // namespace vimo
