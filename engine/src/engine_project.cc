#include "vimo/engine/engine_project.h"

#include <gmodule.h>

#include <stdexcept>
#include <system_error>

#include "vimo/engine/engine_host.h"

namespace vimo::engine {

namespace {
constexpr const char* kApplicationLibrary = "libvimo_app.so";
}  // namespace

EngineProject EngineProject::besideExecutable() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::filesystem::current_path() : executable.parent_path();
  // The build tree's bundle keeps everything beside the program; an installed
  // program (or an unpacked package) has it in its private folders under the
  // prefix its bin/ is in.
  if (std::filesystem::exists(folder / "lib" / kApplicationLibrary, error)) {
    return {folder / "lib" / kApplicationLibrary, folder / "data"};
  }
  const auto prefix = folder.parent_path();
  return {prefix / VIMO_PRIVATE_LIBDIR / kApplicationLibrary, prefix / VIMO_PRIVATE_DATADIR};
}

EngineProject::EngineProject(std::filesystem::path libraryPath, std::filesystem::path assetsPath)
    : _libraryPath(std::move(libraryPath)), _assetsPath(std::move(assetsPath)) {}

int EngineProject::runCommandLineWork(const std::vector<std::string>& arguments) const {
  GModule* module = g_module_open(_libraryPath.c_str(), G_MODULE_BIND_LOCAL);
  if (module == nullptr) {
    throw std::runtime_error("cannot load the application library " + _libraryPath.string() + ": " +
                             g_module_error());
  }
  // The library may leave thread-local state and handlers behind; it stays
  // loaded until the process ends, moments later.
  g_module_make_resident(module);
  gpointer symbol = nullptr;
  if (!g_module_symbol(module, kCommandLineWorkSymbol, &symbol) || symbol == nullptr) {
    throw std::runtime_error(std::string("the application library has no ") +
                             kCommandLineWorkSymbol);
  }
  std::vector<const char*> pointers;
  pointers.reserve(arguments.size());
  for (const auto& argument : arguments) pointers.push_back(argument.c_str());
  return reinterpret_cast<CommandLineWork>(symbol)(static_cast<int>(pointers.size()),
                                                   pointers.data(), _assetsPath.c_str());
}

}  // namespace vimo::engine
