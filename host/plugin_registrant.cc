#include "host/plugin_registrant.h"

#include <array>
#include <memory>

#include "host/plugins/gtk_file_dialogs.h"
#include "host/plugins/gtk_window_manager.h"
#include "host/plugins/keybinder_hotkeys.h"
#include "vimo/platform/plugin_names.h"
#include "host/plugins/status_notifier_tray.h"

namespace {

using RegisterWithRegistrar = void (*)(const vimo::engine::PluginRegistrar&,
                                       vimo::engine::EngineView& view);

// A plugin whose native half does not exist yet is still registered under its
// name, so the order stays fixed as the halves arrive.
void registerNothing(const vimo::engine::PluginRegistrar&, vimo::engine::EngineView&) {}

void registerGlobalHotkey(const vimo::engine::PluginRegistrar& registrar,
                          vimo::engine::EngineView& view) {
  view.provide(registrar.pluginName(), std::make_shared<KeybinderHotkeys>());
}

void registerFileSelector(const vimo::engine::PluginRegistrar& registrar,
                          vimo::engine::EngineView& view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view.gobj()));
  view.provide(registrar.pluginName(),
               std::make_shared<GtkFileDialogs>(GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr));
}

void registerTrayIcon(const vimo::engine::PluginRegistrar& registrar,
                      vimo::engine::EngineView& view) {
  view.provide(registrar.pluginName(), std::make_shared<StatusNotifierTray>());
}

void registerWindowManager(const vimo::engine::PluginRegistrar& registrar,
                           vimo::engine::EngineView& view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view.gobj()));
  if (!GTK_IS_WINDOW(top)) return;
  view.provide(registrar.pluginName(), std::make_shared<GtkWindowManager>(GTK_WINDOW(top)));
}

struct PluginEntry {
  const char* name;
  RegisterWithRegistrar registerWithRegistrar;
};

constexpr std::array kPlugins = {
    PluginEntry{vimo::plugins::kAudioPlayer, registerNothing},
    PluginEntry{vimo::plugins::kFileSelector, registerFileSelector},
    PluginEntry{vimo::plugins::kGlobalHotkey, registerGlobalHotkey},
    PluginEntry{vimo::plugins::kScreenInfo, registerNothing},
    PluginEntry{vimo::plugins::kTrayIcon, registerTrayIcon},
    PluginEntry{vimo::plugins::kUrlLauncher, registerNothing},
    PluginEntry{vimo::plugins::kWindowManager, registerWindowManager},
};

}  // namespace

void vimo_register_plugins(vimo::engine::EngineView& view) {
  for (const auto& plugin : kPlugins) {
    const auto registrar = view.registrarForPlugin(plugin.name);
    plugin.registerWithRegistrar(registrar, view);
  }
}
