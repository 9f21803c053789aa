#pragma once

#include <filesystem>
#include <memory>

#include "app/core/di/container.h"
#include "app/core/platform/app_restarter.h"
#include "app/core/platform/key_value_store.h"
#include "app/core/platform/local_notification.h"
#include "app/core/platform/sleep_inhibitor.h"
#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/break_reminder/domain/reminder_sound.h"
#include "app/features/settings/domain/autostart_service.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/domain/tracking_status.h"
#include "protocol/platform/file_dialogs.h"
#include "protocol/platform/global_hotkeys.h"
#include "vimo/engine/binary_messenger.h"

namespace vimo {

// What the running program offers the application: time, timers, the channel
// to the host, and where its files are.
struct AppPlatform {
  const Clock* clock = nullptr;
  TimerFactory* timers = nullptr;
  engine::BinaryMessenger* messenger = nullptr;
  std::filesystem::path assetFolder;
  // Where the compiled translations are: <folder>/<language>/LC_MESSAGES/.
  std::filesystem::path localeFolder;
  db::AppDatabase::PathResolver databasePath = db::AppDatabase::defaultPath;
  // Replace the desktop notification client and the sound (tests).
  std::shared_ptr<LocalNotification> notifications;
  std::shared_ptr<ReminderSound> sound;
  // Replaces logind's sleep lock (tests).
  std::shared_ptr<SleepInhibitor> sleepInhibitor;
  // Replaces starting the program afresh (tests).
  std::shared_ptr<AppRestarter> restarter;
  // Set when this instance must not track (another one holds the data folder).
  TrackingRefusal trackingRefusal = TrackingRefusal::none;
  // The desktop's global shortcuts; absent where there are none (tests).
  std::shared_ptr<platform::GlobalHotkeys> globalHotkeys;
  // The system's save and open dialogs; absent in tests that need none.
  std::shared_ptr<platform::FileDialogs> fileDialogs;
};

// The initial binding: registers every service and controller, in a fixed
// order, into the container that owns them from then on.
class AppBindings {
 public:
  AppBindings(std::shared_ptr<SettingsRepository> settingsRepository,
              std::shared_ptr<AutostartService> autostartService,
              std::shared_ptr<KeyValueStore> store, AppPlatform platform)
      : _settingsRepository(std::move(settingsRepository)),
        _autostartService(std::move(autostartService)),
        _store(std::move(store)),
        _platform(std::move(platform)) {}

  void dependencies(di::Container& container) const;
  [[nodiscard]] const AppPlatform& platform() const { return _platform; }

 private:
  std::shared_ptr<SettingsRepository> _settingsRepository;
  std::shared_ptr<AutostartService> _autostartService;
  std::shared_ptr<KeyValueStore> _store;
  AppPlatform _platform;
};

}  // namespace vimo
