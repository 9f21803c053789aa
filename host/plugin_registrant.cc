#include "host/plugin_registrant.h"

#include <array>

namespace {

using RegisterWithRegistrar = void (*)(const vimo::engine::PluginRegistrar&);

// A plugin whose native half does not exist yet is still registered under its
// name, so the order stays fixed as the halves arrive.
void registerNothing(const vimo::engine::PluginRegistrar&) {}

struct PluginEntry {
  const char* name;
  RegisterWithRegistrar registerWithRegistrar;
};

constexpr std::array kPlugins = {
    PluginEntry{"AudioPlayerPlugin", registerNothing},
    PluginEntry{"FileSelectorPlugin", registerNothing},
    PluginEntry{"GlobalHotkeyPlugin", registerNothing},
    PluginEntry{"ScreenInfoPlugin", registerNothing},
    PluginEntry{"TrayIconPlugin", registerNothing},
    PluginEntry{"UrlLauncherPlugin", registerNothing},
    PluginEntry{"WindowManagerPlugin", registerNothing},
};

}  // namespace

void vimo_register_plugins(vimo::engine::PluginRegistry& registry) {
  for (const auto& plugin : kPlugins) {
    const auto registrar = registry.registrarForPlugin(plugin.name);
    plugin.registerWithRegistrar(registrar);
  }
}
