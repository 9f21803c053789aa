#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "app/features/settings/domain/autostart_service.h"

namespace vimo {

// Writes or removes the login entry, named after the application id, in the
// autostart folder of $XDG_CONFIG_HOME (by default $HOME/.config). It starts the
// running executable by its real path: the installed program, not a build tree
// it was once started from. An entry of an older version, named after the
// program, is replaced by the new one, never kept beside it.
class LaunchAtStartupAutostartService final : public AutostartService {
 public:
  static constexpr const char* kApplicationName = "Vimo-vimo";
  static constexpr const char* kApplicationId = "app.vimovimo.VimoVimo";

  // `home` and `executable` are read at setup; by default from the environment
  // and /proc/self/exe.
  LaunchAtStartupAutostartService(std::function<std::filesystem::path()> home = {},
                                  std::function<std::filesystem::path()> executable = {});

  async::Task<void> setup() override;
  async::Task<std::optional<bool>> isEnabled() override;
  async::Task<void> setEnabled(bool enabled) override;

  [[nodiscard]] bool isSetUp() const { return _isSetUp; }
  [[nodiscard]] std::filesystem::path entryPath() const;
  // Where older versions wrote it.
  [[nodiscard]] std::filesystem::path legacyEntryPath() const;

 private:
  void writeEntry() const;

  std::function<std::filesystem::path()> _home;
  std::function<std::filesystem::path()> _executable;
  std::filesystem::path _homeDir;
  std::filesystem::path _executablePath;
  bool _isSetUp = false;
};

}  // namespace vimo
