#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vimo {

struct AppSupportDirectoryInputs {
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::optional<std::string> applicationId;
  std::string executableName;  // without extension
};

// The per-user folder of the settings and database files: the data home joined
// with the application identifier, or with the executable's name when there is
// no identifier, or when only a folder of that name exists already. Empty when no
// data home can be determined. Creates nothing.
std::filesystem::path resolveAppSupportDirectory(const AppSupportDirectoryInputs& inputs);

// The same from this process: environment, program name set by the host, and
// the running executable.
std::filesystem::path appSupportDirectory();

}  // namespace vimo
