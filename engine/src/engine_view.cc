#include "vimo/engine/engine_view.h"

#include <glibmm/main.h>
#include <gmodule.h>

#include <map>
#include <stdexcept>

#include "vimo/engine/engine_host.h"
#include "vimo/engine/messenger_pair.h"

namespace vimo::engine {

class EngineView::Engine : public EngineHost {
 public:
  Engine(EngineView& view, EngineProject project) : _view(view), _project(std::move(project)) {}

  ~Engine() override {
    // The application's objects go before the messenger and services they use.
    _applicationState.clear();
    _services.clear();
  }

  BinaryMessenger& messenger() override { return _messengers.appSide(); }
  PluginRegistry& plugins() override { return _view; }
  Gtk::Container& surface() override { return _view; }
  const std::filesystem::path& assetsPath() const override { return _project.assetsPath(); }
  const std::vector<std::string>& arguments() const override {
    return _project.entryPointArguments();
  }
  void retain(std::shared_ptr<void> applicationState) override {
    _applicationState.push_back(std::move(applicationState));
  }

  MessengerPair& messengers() { return _messengers; }
  std::vector<std::string>& pluginNames() { return _pluginNames; }
  std::map<std::string, std::shared_ptr<void>>& services() { return _services; }

  void runApplication() {
    const auto path = _project.applicationLibraryPath().string();
    GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LOCAL);
    if (module == nullptr) {
      throw std::runtime_error("cannot load the application library " + path + ": " +
                               g_module_error());
    }
    // The application's code may still be referenced by callbacks on the loop
    // when the view goes, so the library stays loaded for the process's life.
    g_module_make_resident(module);
    gpointer symbol = nullptr;
    if (!g_module_symbol(module, kEntryPointSymbol, &symbol) || symbol == nullptr) {
      throw std::runtime_error(std::string("the application library has no ") + kEntryPointSymbol);
    }
    reinterpret_cast<EntryPoint>(symbol)(this);
  }

 private:
  EngineView& _view;
  EngineProject _project;
  MessengerPair _messengers;
  std::vector<std::string> _pluginNames;
  std::map<std::string, std::shared_ptr<void>> _services;
  std::vector<std::shared_ptr<void>> _applicationState;
};

EngineView::EngineView(EngineProject project)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      _engine(std::make_unique<Engine>(*this, std::move(project))) {
  // The view holds the application's widgets and never the focus itself: a
  // GTK 3 container that can take focus keeps it, and Tab would never reach
  // the controls inside.
  set_can_focus(false);
  // A view can be realized again (moved to another window, or unrealized and
  // shown again); the application runs once per view all the same.
  signal_realize().connect([this] {
    if (_applicationStarted) return;
    _applicationStarted = true;
    _startApplication = Glib::signal_idle().connect([this] {
      try {
        _engine->runApplication();
      } catch (const std::exception& e) {
        g_critical("%s", e.what());
      }
      return false;
    });
  });
}

EngineView::~EngineView() { _startApplication.disconnect(); }

BinaryMessenger& EngineView::messenger() { return _engine->messengers().hostSide(); }

PluginRegistrar EngineView::registrarForPlugin(const std::string& pluginName) {
  _engine->pluginNames().push_back(pluginName);
  return {pluginName, messenger()};
}

std::vector<std::string> EngineView::registeredPluginNames() const {
  return _engine->pluginNames();
}

}  // namespace vimo::engine

namespace vimo::engine {

void EngineView::storeServices(const char* typeName, std::shared_ptr<void> services) {
  _engine->services()[typeName] = std::move(services);
}

std::shared_ptr<void> EngineView::storedServices(const char* typeName) const {
  auto& services = _engine->services();
  auto it = services.find(typeName);
  return it == services.end() ? nullptr : it->second;
}

}  // namespace vimo::engine
