#include "app/features/settings/data/launch_at_startup_autostart_service.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace vimo {
namespace {

std::filesystem::path homeFromEnvironment() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? std::filesystem::path(home) : std::filesystem::path();
}

std::filesystem::path runningExecutable() {
  std::error_code error;
  auto path = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

// A value of the desktop entry format's string type: its own escapes.
std::string entryString(const std::string& text) {
  std::string value;
  for (char c : text) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      default:
        value += c;
    }
  }
  return value;
}

// The Exec value goes through three sets of rules, applied here in reverse of
// how a desktop reads them: "%" introduces field codes and is doubled; a path
// with characters the shell would read is quoted, with `"`, `` ` ``, `$` and
// `\` escaped inside the quotes; and the whole value is a string of the
// desktop entry format, whose own escapes come last, so every `\` of the
// quoted value is written twice. Without that last step GLib refuses the
// entry ("cannot be interpreted") and the desktop skips it.
std::string execValue(const std::string& path) {
  std::string argument;
  for (char c : path) {
    if (c == '%') argument += '%';
    argument += c;
  }
  if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    argument = quoted + "\"";
  }
  return entryString(argument);
}

// $XDG_CONFIG_HOME when set, otherwise ~/.config.
std::filesystem::path configHomeOf(const std::filesystem::path& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config != '\0') return config;
  return home / ".config";
}

}  // namespace

LaunchAtStartupAutostartService::LaunchAtStartupAutostartService(
    std::function<std::filesystem::path()> home, std::function<std::filesystem::path()> executable)
    : _home(home ? std::move(home) : homeFromEnvironment),
      _executable(executable ? std::move(executable) : runningExecutable) {}

std::filesystem::path LaunchAtStartupAutostartService::entryPath() const {
  return configHomeOf(_homeDir) / "autostart" / (std::string(kApplicationId) + ".desktop");
}

std::filesystem::path LaunchAtStartupAutostartService::legacyEntryPath() const {
  return configHomeOf(_homeDir) / "autostart" / (std::string(kApplicationName) + ".desktop");
}

async::Task<void> LaunchAtStartupAutostartService::setup() {
  _homeDir = _home();
  _executablePath = _executable();
  _isSetUp = true;
  if (!_homeDir.empty()) {
    std::error_code error;
    if (std::filesystem::exists(legacyEntryPath(), error)) {
      writeEntry();
      std::filesystem::remove(legacyEntryPath());
    }
  }
  return async::completedTask();
}

async::Task<std::optional<bool>> LaunchAtStartupAutostartService::isEnabled() {
  if (!_isSetUp || _homeDir.empty()) return async::completedTask<std::optional<bool>>(std::nullopt);
  std::error_code error;
  const bool exists = std::filesystem::exists(entryPath(), error) ||
                      std::filesystem::exists(legacyEntryPath(), error);
  return async::completedTask<std::optional<bool>>(exists);
}

async::Task<void> LaunchAtStartupAutostartService::setEnabled(bool enabled) {
  if (!_isSetUp || _homeDir.empty()) return async::completedTask();
  // Either way, no entry under the old name stays behind.
  std::filesystem::remove(legacyEntryPath());  // throws on a real file-system error, not on absence
  if (!enabled) {
    std::filesystem::remove(entryPath());
    return async::completedTask();
  }
  writeEntry();
  return async::completedTask();
}

void LaunchAtStartupAutostartService::writeEntry() const {
  const auto path = entryPath();
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Name=" << kApplicationName << "\n"
      << "Comment=" << kApplicationName << " startup script\n"
      << "Exec=" << execValue(_executablePath.string())
      << "\n"
      // A program removed since (its package uninstalled) leaves an entry
      // that the desktop skips instead of one that points nowhere.
      << "TryExec=" << entryString(_executablePath.string()) << "\n"
      << "Icon=" << kApplicationId << "\n"
      << "StartupNotify=false\n"
      << "Terminal=false\n";
  out.close();
  if (!out) throw std::runtime_error("cannot write the login entry " + path.string());
}

}  // namespace vimo
