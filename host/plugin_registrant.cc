/*
 * Fills one PlatformServices by walking a fixed table of names and functions, each of which puts
 * its own object into it. The view must already sit in its window, because the file dialogs and
 * the window manager look that window up while they are being registered. The remote control joins
 * last, and the view then gets the whole set in one call.
 */
#include "host/plugin_registrant.h"

#include <array>
#include <memory>

#include "host/plugin_names.h"
#include "host/plugins/desktop_global_shortcuts.h"
#include "host/plugins/gtk_file_dialogs.h"
#include "host/plugins/gtk_window_manager.h"
#include "host/plugins/status_notifier_tray.h"

namespace {

using vimo::protocol::PlatformServices;
using RegisterWithRegistrar = void (*)(const vimo::engine::PluginRegistrar&,
                                       vimo::engine::EngineView& view, PlatformServices& services);

void registerGlobalHotkey(const vimo::engine::PluginRegistrar&, vimo::engine::EngineView&,
                          PlatformServices& services) {
  // On failure the bus is null and is passed on as it is; the error is dropped. The reference held
  // here ends with this function.
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  services.globalHotkeys = std::make_shared<DesktopGlobalShortcuts>(bus);
}

GtkWindow* windowOf(vimo::engine::EngineView& view) {
  // For a widget outside any window GTK returns its topmost ancestor, or the widget itself, hence
  // the type check before the cast.
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view.gobj()));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

void registerFileSelector(const vimo::engine::PluginRegistrar&, vimo::engine::EngineView& view,
                          PlatformServices& services) {
  services.fileDialogs = std::make_shared<GtkFileDialogs>(windowOf(view));
}

void registerTrayIcon(const vimo::engine::PluginRegistrar&, vimo::engine::EngineView&,
                      PlatformServices& services) {
  services.tray = std::make_shared<StatusNotifierTray>();
}

void registerWindowManager(const vimo::engine::PluginRegistrar&, vimo::engine::EngineView& view,
                           PlatformServices& services) {
  // Without a window the service stays unset, while the file dialogs are still made, with a null
  // parent.
  if (GtkWindow* window = windowOf(view))
    services.windowManager = std::make_shared<GtkWindowManager>(window);
}

struct PluginEntry {
  const char* name;
  RegisterWithRegistrar registerWithRegistrar;
};

// Registration runs in the order of these rows.
constexpr std::array kPlugins = {
    PluginEntry{vimo::plugins::kFileSelector, registerFileSelector},
    PluginEntry{vimo::plugins::kGlobalHotkey, registerGlobalHotkey},
    PluginEntry{vimo::plugins::kTrayIcon, registerTrayIcon},
    PluginEntry{vimo::plugins::kWindowManager, registerWindowManager},
};

}  // namespace

void vimo_register_plugins(vimo::engine::EngineView& view,
                           std::shared_ptr<vimo::protocol::RemoteControl> remoteControl) {
  auto services = std::make_shared<PlatformServices>();
  for (const auto& plugin : kPlugins) {
    const auto registrar = view.registrarForPlugin(plugin.name);
    plugin.registerWithRegistrar(registrar, view, *services);
  }
  services->remoteControl = std::move(remoteControl);
  view.provideServices(std::move(services));
}
