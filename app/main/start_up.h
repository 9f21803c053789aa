#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/platform/data_folder_lock.h"
#include "app/core/platform/desktop_shell.h"
#include "app/core/platform/key_value_store.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"
#include "app/features/remote_control/presentation/remote_control_controller.h"
#include "app/features/settings/domain/autostart_service.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/time_tracking/presentation/tray_tracking_status.h"
#include "app/main/app_graph.h"
#include "protocol/platform/tray_icon.h"
#include "protocol/platform/window_manager.h"
#include "protocol/remote_control.h"

namespace vimo {

class VimoVimoApp;

// Everything the application owns while it runs, in the order it is torn down:
// what follows tracking from outside the window, the screens, then the
// application graph (its controllers, then its services), then the shell.
struct Application {
  // Held for the whole run; released by the kernel however the process ends.
  std::unique_ptr<DataFolderLock> folderLock;
  SystemClock clock;
  GlibTimerFactory timers;
  std::shared_ptr<KeyValueStore> store;
  std::shared_ptr<SettingsRepository> settingsRepository;
  std::shared_ptr<AutostartService> autostartService;
  std::string languageCode;
  std::unique_ptr<DesktopShell> shell;
  std::unique_ptr<AppGraph> graph;
  std::unique_ptr<VimoVimoApp> root;
  // Follow the root's screens and controllers, so they go first.
  std::unique_ptr<TrayTrackingStatus> trayStatus;
  std::shared_ptr<RemoteControlController> remoteControl;
  std::optional<Subscription> languageSubscription;

  ~Application();
};

struct StartUpOptions {
  std::filesystem::path settingsFile;
  std::shared_ptr<AutostartService> autostartService;
  // Time, the channel to the host and the files' places; the clock and timers
  // default to the application's own.
  AppPlatform platform;
  // The window and the tray; without a window manager (tests) there is no shell.
  std::shared_ptr<platform::WindowManager> windowManager;
  std::shared_ptr<platform::TrayIcon> tray;
  // Commands and status questions from outside the window; absent in tests
  // that need none.
  std::shared_ptr<protocol::RemoteControl> remoteControl;
};

// The start-up sequence: settings, first-run defaults, login entry, language,
// then the root application, and last what follows tracking from outside the
// window (the tray's entry, commands from other processes). Fills `application` step by step;
// errors propagate.
async::Task<void> startUp(std::shared_ptr<Application> application, StartUpOptions options);

}  // namespace vimo
