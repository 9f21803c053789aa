/*
 * Chooses the per-user data folder from the environment, the program name and the executable's
 * name. appSupportDirectory gathers these from the process, and resolveAppSupportDirectory decides
 * from its inputs and from which folders exist.
 */
#include "app/core/platform/app_support_directory.h"

#include <glib.h>

#include <cstdlib>
#include <system_error>

namespace vimo {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::filesystem::path resolveAppSupportDirectory(const AppSupportDirectoryInputs& inputs) {
  std::filesystem::path dataHome;
  // A variable set to nothing counts as unset, here and for the home folder.
  if (inputs.xdgDataHome && !inputs.xdgDataHome->empty()) {
    dataHome = *inputs.xdgDataHome;
  } else if (inputs.home && !inputs.home->empty()) {
    dataHome = std::filesystem::path(*inputs.home) / ".local" / "share";
  } else {
    return {};
  }
  const bool hasId = inputs.applicationId && !inputs.applicationId->empty();
  const auto byExecutable = dataHome / inputs.executableName;
  if (!hasId) return byExecutable;
  const auto byId = dataHome / *inputs.applicationId;
  std::error_code error;
  // The executable's folder wins only if it exists and the identifier's does not; with neither
  // there, the identifier's is returned. An empty executable name is ruled out because joining it
  // would name the data home itself, which usually exists.
  if (!std::filesystem::is_directory(byId, error) && !inputs.executableName.empty() &&
      std::filesystem::is_directory(byExecutable, error)) {
    return byExecutable;
  }
  return byId;
}

std::filesystem::path appSupportDirectory() {
  AppSupportDirectoryInputs inputs;
  inputs.xdgDataHome = environment("XDG_DATA_HOME");
  inputs.home = environment("HOME");
  if (const char* name = g_get_prgname()) inputs.applicationId = name;
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  // stem drops the last extension, so "vimo.bin" gives "vimo".
  inputs.executableName = error ? "vimo-vimo" : executable.stem().string();
  // Without a program name set by the host, GLib reports the executable's name,
  // which is exactly the fallback.
  if (inputs.applicationId == inputs.executableName) inputs.applicationId.reset();
  return resolveAppSupportDirectory(inputs);
}

}  // namespace vimo
