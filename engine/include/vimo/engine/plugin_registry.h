#pragma once

#include <memory>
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

  // A plugin whose native half is an object offers it under its name; the
  // application finds it by the same name and the interface agreed for it.
  virtual void provide(const std::string& pluginName, std::shared_ptr<void> service) = 0;
  [[nodiscard]] virtual std::shared_ptr<void> service(const std::string& pluginName) const = 0;

  template <class Interface>
  [[nodiscard]] std::shared_ptr<Interface> serviceAs(const std::string& pluginName) const {
    return std::static_pointer_cast<Interface>(service(pluginName));
  }
};

}  // namespace vimo::engine
