#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Gtk {
class Container;
}

namespace vimo::engine {

class BinaryMessenger;
class PluginRegistry;

// What the engine offers the application library's entry point.
class EngineHost {
 public:
  virtual ~EngineHost() = default;
  // The application's end of the messenger; the host's plugins are on the other end.
  virtual BinaryMessenger& messenger() = 0;
  virtual PluginRegistry& plugins() = 0;
  // The surface inside the host's window where the application puts its widgets.
  virtual Gtk::Container& surface() = 0;
  virtual const std::filesystem::path& assetsPath() const = 0;
  virtual const std::vector<std::string>& arguments() const = 0;
  // Keeps the application's objects alive as long as the view lives.
  virtual void retain(std::shared_ptr<void> applicationState) = 0;
};

// The one symbol the application library exports.
using EntryPoint = void (*)(EngineHost* host);
inline constexpr const char* kEntryPointSymbol = "vimo_app_entry_point";

}  // namespace vimo::engine
