#include <glib.h>
#include <gtkmm/container.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/app_support_directory.h"
#include "app/core/time/clock.h"
#include "app/features/reports/presentation/report_command.h"
#include "app/features/reports/presentation/report_export.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "app/main/start_up.h"
#include "app/main/vimo_vimo_app.h"
#include "protocol/platform_services.h"
#include "vimo/engine/engine_host.h"
#include "vimo/engine/plugin_registry.h"

namespace {

vimo::async::Task<void> runApplication(vimo::engine::EngineHost* host,
                                       std::shared_ptr<vimo::Application> application) {
  vimo::StartUpOptions options;
  const auto folder = vimo::appSupportDirectory();
  if (folder.empty()) {
    // A session started here could never be stored: starts are refused at
    // once rather than accepted and lost at the stop.
    g_printerr("vimo: no data folder could be determined (HOME is not set); nothing is tracked\n");
    options.platform.trackingRefusal = vimo::TrackingRefusal::noDataFolder;
  } else {
    options.settingsFile = folder / vimo::KeyValueStore::kFileName;
    try {
      application->folderLock = vimo::DataFolderLock::tryAcquire(folder);
      if (!application->folderLock) {
        g_printerr("vimo: another Vimo-vimo is using %s; this one neither recovers nor tracks\n",
                   folder.c_str());
        options.platform.trackingRefusal = vimo::TrackingRefusal::otherInstance;
      }
    } catch (const std::exception& e) {
      // A folder that cannot hold the lock file cannot hold the database
      // either: nothing started here could be stored.
      g_printerr("vimo: %s; nothing is tracked\n", e.what());
      options.platform.trackingRefusal = vimo::TrackingRefusal::noDataFolder;
    }
  }
  options.autostartService = std::make_shared<vimo::LaunchAtStartupAutostartService>();
  options.platform.messenger = &host->messenger();
  options.platform.assetFolder = host->assetsPath() / "assets";
  options.platform.localeFolder = host->assetsPath() / "locale";
  if (auto services = host->plugins().services<vimo::protocol::PlatformServices>()) {
    options.windowManager = services->windowManager;
    options.platform.globalHotkeys = services->globalHotkeys;
    options.platform.fileDialogs = services->fileDialogs;
    options.tray = services->tray;
    options.remoteControl = services->remoteControl;
  }
  co_await vimo::startUp(application, options);
  host->surface().add(application->root->widget());
  application->root->widget().show();
}

}  // namespace

// The engine runs this once the host's window and plugins are in place. The
// host's arguments are not used: the host turns its command line into
// requests on the remote control.
extern "C" __attribute__((visibility("default"))) void vimo_app_entry_point(
    vimo::engine::EngineHost* host) {
  auto application = std::make_shared<vimo::Application>();
  host->retain(application);
  vimo::async::startWithoutWaiting(runApplication(host, application), "start-up");
}

// The command line's report: no window, no running instance, the database
// read-only.
extern "C" __attribute__((visibility("default"))) int vimo_app_command_line(
    int count, const char* const* arguments, const char* assetsFolder) {
  const std::vector<std::string> given(arguments, arguments + count);
  vimo::ReportCommandContext context;
  context.dataFolder = vimo::appSupportDirectory();
  context.localeFolder = std::filesystem::path(assetsFolder) / "locale";
  context.now = vimo::SystemClock().now();
  context.desktopLocale = vimo::desktopLocale();
  context.paperLocale = vimo::environmentPaperLocale();
  const auto result = vimo::runReportCommand(given, context);
  // Through GLib's printing, which the program makes write in a form the
  // terminal can show (host/remote/terminal_text.h).
  if (!result.output.empty()) g_print("%s", result.output.c_str());
  if (!result.error.empty()) g_printerr("%s", result.error.c_str());
  return result.exitStatus;
}
