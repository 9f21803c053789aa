/*
 * Brings the application up as one coroutine and takes it down in the opposite order. Each step
 * stores its result in the shared Application before the next one uses it: settings feed the shell
 * and the graph, the started graph feeds the root, and tray and remote control come last because
 * they use both. Failures around the login entry are reported and passed over; others end the
 * start-up.
 */
#include "app/main/start_up.h"

#include "app/core/platform/desktop_shell.h"
#include "app/features/projects/presentation/tray_recent_targets.h"
#include "app/features/remote_control/presentation/remote_control_controller.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/time_tracking/presentation/tray_tracking_status.h"
#include "app/main/vimo_vimo_app.h"

namespace vimo {

// Defined here because the header only forward-declares VimoVimoApp, and its unique_ptr needs the
// full type to delete it. The language subscription goes first since its callback holds a plain
// pointer to the tray status.
Application::~Application() {
  languageSubscription.reset();
  remoteControl.reset();
  trayTargets.reset();
  trayStatus.reset();
  root.reset();
  graph.reset();
  shell.reset();
}

// Both parameters are taken by value, so they live in the coroutine across every suspension.
async::Task<void> startUp(std::shared_ptr<Application> app, StartUpOptions options) {
  // Written on a thread of its own: the checkpoint every ten seconds must not
  // hold the window while the disk is slow to confirm it.
  app->store = std::make_shared<KeyValueStore>(options.settingsFile, app->clock,
                                               std::function<void(const std::string&)>{}, nullptr,
                                               std::make_unique<async::WorkerExecutor>());
  app->settingsRepository = std::make_shared<SharedPrefsSettingsRepository>(app->store);
  co_await app->settingsRepository->seedFirstRunDefaultsIfNeeded();

  app->autostartService = options.autostartService;
  // The login entry is never worth the window: a home that cannot be written
  // (full, read-only) is said on stderr and the program starts as usual.
  try {
    co_await app->autostartService->setup();
  } catch (const std::exception& e) {
    g_printerr("vimo: the login entry could not be read or moved: %s\n", e.what());
  }
  // The entry is removed only when this answers true.
  if (co_await app->settingsRepository->revokeUnconsentedAutostartIfNeeded()) {
    try {
      co_await app->autostartService->setEnabled(false);
    } catch (const std::exception& e) {
      g_printerr("vimo: the login entry could not be removed: %s\n", e.what());
    }
  }

  if (options.windowManager) {
    app->shell =
        std::make_unique<DesktopShell>(app->settingsRepository, options.windowManager, options.tray,
                                       options.platform.assetFolder / "logo" / "logo.png");
    co_await app->shell->init();
  }

  app->languageCode = co_await app->settingsRepository->languageCode();

  auto platform = options.platform;
  // These pointers lead into the Application itself, which destroys the graph before its clock and
  // timers.
  if (platform.clock == nullptr) platform.clock = &app->clock;
  if (platform.timers == nullptr) platform.timers = &app->timers;
  if (options.windowManager && !platform.fullscreenHasFocus) {
    platform.fullscreenHasFocus = [windows = options.windowManager] {
      return windows->fullscreenWindowHasFocus();
    };
  }
  app->graph = std::make_unique<AppGraph>(platform, app->store, app->settingsRepository,
                                          app->autostartService);
  app->graph->start();
  // Built after start(), so the screens meet controllers whose onInit has run.
  app->root = std::make_unique<VimoVimoApp>(*app->graph, app->languageCode);

  auto* root = app->root.get();
  // Asks the root on each call, so a language change is followed.
  auto texts = [root]() -> const AppLocalizations& { return root->texts(); };
  auto tracking = app->graph->tracking;
  if (app->shell) {
    // Quit, a logout and the window's close store the open session to the
    // second; the checkpoint alone would lose up to ten seconds.
    app->shell->setBeforeQuit([weak = std::weak_ptr(tracking)]() -> async::Task<void> {
      if (auto controller = weak.lock()) return controller->storeBeforeQuit();
      return async::completedTask();
    });
    app->trayStatus = std::make_unique<TrayTrackingStatus>(*app->shell, tracking, texts);
    app->trayTargets = std::make_unique<TrayRecentTargets>(
        *app->shell,
        TrayRecentTargets::Dependencies{app->graph->sessions, app->graph->storedSessions, tracking,
                                        app->graph->board, platform.clock});
    app->languageSubscription.emplace(
        root->subscribeLanguage([tray = app->trayStatus.get()] { tray->refresh(); }));
  }
  if (options.remoteControl) {
    // Null without a window manager; the quit command then does nothing.
    auto* shell = app->shell.get();
    app->remoteControl =
        std::make_shared<RemoteControlController>(RemoteControlController::Dependencies{
            options.remoteControl, tracking, app->graph->projects, app->graph->tasks, texts,
            [shell] {
              if (shell != nullptr) shell->quit();
            },
            app->graph->sync, platform.clock});
    app->remoteControl->attach();
  }
}

}  // namespace vimo
