#pragma once

#include <gtkmm/box.h>

#include <memory>

#include "vimo/engine/engine_project.h"
#include "vimo/engine/plugin_registry.h"

namespace vimo::engine {

class BinaryMessenger;

// The GTK control that runs the application inside the host's window. Once it is
// realized it loads the application library and runs its entry point on the main
// loop, after the host has registered its plugins.
class EngineView : public Gtk::Box, public PluginRegistry {
 public:
  explicit EngineView(EngineProject project);
  ~EngineView() override;

  // The host's end of the messenger, for the host's own plugins.
  BinaryMessenger& messenger();

  PluginRegistrar registrarForPlugin(const std::string& pluginName) override;
  [[nodiscard]] std::vector<std::string> registeredPluginNames() const override;

 protected:
  void storeServices(const char* typeName, std::shared_ptr<void> services) override;
  [[nodiscard]] std::shared_ptr<void> storedServices(const char* typeName) const override;

 private:
  class Engine;
  std::unique_ptr<Engine> _engine;
  sigc::connection _startApplication;
  bool _applicationStarted = false;
};

}  // namespace vimo::engine
