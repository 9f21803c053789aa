#include "vimo/engine/engine_project.h"

#include <system_error>

namespace vimo::engine {

EngineProject EngineProject::besideExecutable() {
  std::error_code error;
  auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto folder = error ? std::filesystem::current_path() : executable.parent_path();
  return {folder / "lib" / "libvimo_app.so", folder / "data"};
}

EngineProject::EngineProject(std::filesystem::path libraryPath, std::filesystem::path assetsPath)
    : _libraryPath(std::move(libraryPath)), _assetsPath(std::move(assetsPath)) {}

}  // namespace vimo::engine
