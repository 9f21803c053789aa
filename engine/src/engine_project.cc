#include "vimo/engine/engine_project.h"

#include <system_error>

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

}  // namespace vimo::engine
