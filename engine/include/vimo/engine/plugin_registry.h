#pragma once

#include <memory>
#include <string>
#include <typeinfo>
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

  // The host's services for the application, as one object of a type the two
  // agree on. The type itself is the key, so the application can only find
  // what the host provided as that very type; nothing when it provided none.
  template <class Services>
  void provideServices(std::shared_ptr<Services> services) {
    storeServices(typeid(Services).name(), std::move(services));
  }
  template <class Services>
  [[nodiscard]] std::shared_ptr<Services> services() const {
    return std::static_pointer_cast<Services>(storedServices(typeid(Services).name()));
  }

 protected:
  // Keyed by the type's mangled name, which is the same on both sides of the
  // shared-library boundary.
  virtual void storeServices(const char* typeName, std::shared_ptr<void> services) = 0;
  [[nodiscard]] virtual std::shared_ptr<void> storedServices(const char* typeName) const = 0;
};

}  // namespace vimo::engine
