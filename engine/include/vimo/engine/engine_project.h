#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vimo::engine {

// Describes the application bundle: where the application library and its
// assets are, and the arguments its entry point receives.
class EngineProject {
 public:
  // The bundle beside the running executable: lib/ and data/.
  static EngineProject besideExecutable();
  EngineProject(std::filesystem::path libraryPath, std::filesystem::path assetsPath);

  [[nodiscard]] const std::filesystem::path& applicationLibraryPath() const { return _libraryPath; }
  [[nodiscard]] const std::filesystem::path& assetsPath() const { return _assetsPath; }
  [[nodiscard]] const std::vector<std::string>& entryPointArguments() const { return _arguments; }
  void setEntryPointArguments(std::vector<std::string> arguments) {
    _arguments = std::move(arguments);
  }

  // Loads the application library in this process and hands `arguments` to
  // its command-line work (kCommandLineWorkSymbol); returns its exit status.
  // Throws std::runtime_error when the library or the symbol cannot be found.
  [[nodiscard]] int runCommandLineWork(const std::vector<std::string>& arguments) const;

 private:
  std::filesystem::path _libraryPath;
  std::filesystem::path _assetsPath;
  std::vector<std::string> _arguments;
};

}  // namespace vimo::engine
