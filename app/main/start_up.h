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
#include "app/features/projects/presentation/tray_recent_targets.h"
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

// Every object the application library keeps for the program's life, with
// its owner and the order it goes. The host's engine view retains this one
// struct from the entry point (app/main/entry_point.cc) until the window
// goes; the host's own list is host/host_parts.h. The members go in reverse
// order of declaration:
// - `languageSubscription`, `remoteControl` (shares the host's D-Bus end and
//   answers commands from outside; closes its task scope first) and
//   `trayTargets` and `trayStatus`: what follows tracking from outside the
//   window;
// - `root` (VimoVimoApp): the main screen and the pushed screens, each
//   screen owning the controllers made for its visit (`OwningScreen`);
// - `graph` (AppGraph, app/main/app_graph.h), which closes its controllers
//   newest first (sync, board, weekly summary, shortcut, untracked work,
//   reminders, tracking), then lets go of them and of its services and
//   stores in reverse order of its members; the last is the database, whose
//   worker thread finishes the statements already queued and is joined
//   there (an answer still on its way is abandoned, docs/lifetimes.md);
// - `shell` (the window, the tray and close-to-tray behaviour);
// - `autostartService`, `settingsRepository`, and `store`, the settings
//   file, whose writer thread finishes its queued writes and is joined as it
//   goes;
// - `timers` and `clock`, lent by reference to everything above;
// - `folderLock`, held for the whole run and released by the kernel however
//   the process ends.
// Nothing else lives longer than a call, a screen's visit or a coroutine.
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
  std::unique_ptr<TrayRecentTargets> trayTargets;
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
