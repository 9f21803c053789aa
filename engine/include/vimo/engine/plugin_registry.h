#pragma once

#include <string>
#include <vector>

#include "vimo/engine/binary_messenger.h"

namespace vimo::engine {

// Hands one plugin the messenger on which it creates its channels.
class PluginRegistrar {
 public:
  PluginRegistrar(std::string pluginName, BinaryMessenger& messenger)
      : _pluginName(std::move(pluginName)), _messenger(messenger) {}

  [[nodiscard]] const std::string& pluginName() const { return _pluginName; }
  [[nodiscard]] BinaryMessenger& messenger() const { return _messenger; }

 private:
  std::string _pluginName;
  BinaryMessenger& _messenger;
};

class PluginRegistry {
 public:
  virtual ~PluginRegistry() = default;
  virtual PluginRegistrar registrarForPlugin(const std::string& pluginName) = 0;
  // In the order they were asked for; lets the application see what is there.
  [[nodiscard]] virtual std::vector<std::string> registeredPluginNames() const = 0;
};

}  // namespace vimo::engine
