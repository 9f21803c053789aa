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

// The symbol the application library exports to run in a window.
using EntryPoint = void (*)(EngineHost* host);
inline constexpr const char* kEntryPointSymbol = "vimo_app_entry_point";

// The one it exports for work the command line does without a window or a
// running instance (a report): the arguments without the program's name and
// the bundle's assets folder; returns the exit status, having printed its
// answer.
using CommandLineWork = int (*)(int count, const char* const* arguments, const char* assetsFolder);
inline constexpr const char* kCommandLineWorkSymbol = "vimo_app_command_line";

}  // namespace vimo::engine
