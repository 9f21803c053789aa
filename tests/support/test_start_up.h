#pragma once

#include <filesystem>
#include <memory>

#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "app/main/start_up.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_paths.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo::testing {

// How tests start the whole application: every file in `home`, the real
// login-entry service there, the built translations, notifications caught
// by `notifications`. Tests change what they need before starting.
inline StartUpOptions testStartUpOptions(const TempHome& home, engine::MessengerPair& messengers,
                                         std::shared_ptr<LocalNotification> notifications) {
  StartUpOptions options;
  options.settingsFile = home.dataHome() / "id" / "settings.json";
  const auto root = home.root();
  options.autostartService = std::make_shared<LaunchAtStartupAutostartService>(
      [root] { return root; }, [] { return std::filesystem::path("/usr/bin/vimo"); });
  options.platform.messenger = &messengers.appSide();
  options.platform.localeFolder = builtLocaleFolder();
  options.platform.notifications = std::move(notifications);
  options.platform.databasePath = [root] { return root / "db" / "vimovimo.sqlite"; };
  return options;
}

}  // namespace vimo::testing
