#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/async/task.h"
#include "app/features/settings/domain/settings_repository.h"
#include "protocol/platform/tray_icon.h"
#include "protocol/platform/window_manager.h"

namespace vimo {

// The window and the tray: sizes, centres and shows the window, keeps its
// close button from quitting when closing to the tray, and offers the tray
// icon with its menu.
class DesktopShell {
 public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 720;
  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 600;

  // `tray` may be absent (a desktop without one): the window works the same.
  DesktopShell(std::shared_ptr<SettingsRepository> settings,
               std::shared_ptr<platform::WindowManager> window,
               std::shared_ptr<platform::TrayIcon> tray, std::filesystem::path logo);

  async::Task<void> init();
  async::Task<void> onWindowClose();

  // The tray menu's "Show" and "Quit" in the interface language.
  void setMenuWords(const std::string& show, const std::string& quit);
  // The tray's tracking entry ("Start tracking", "Stop"), set once the
  // screens exist; `onChoose` runs when it is picked. Unchanged labels leave
  // the menu as it is.
  void setTrackingEntry(const std::string& label, std::function<void()> onChoose);
  // The targets to start or switch to, at the menu's top; `onChoose` is
  // told which one was picked.
  void setTargetEntries(std::vector<std::string> names, std::function<void(std::size_t)> onChoose);
  // The entry that counts the open session's last absence as work, below the
  // tracking entry; an empty label takes it away.
  void setAwayEntry(const std::string& label, std::function<void()> onChoose);
  void setToolTip(const std::string& text);
  // The tray's picture says what tracking does, told apart at 16 px: a clock
  // on green while running, a pause sign on orange, a dim clock on grey.
  enum class TrayState { stopped, running, paused };
  void setTrayState(TrayState state);
  // As the tray's "Quit": the window goes and the program ends, once
  // `beforeQuit` has finished.
  void quit();
  // Runs at every way of quitting (the tray, the window's close button when it
  // does not close to the tray, a request from outside) before the window goes:
  // the open session is stored to the second. Its failure does not keep the
  // program from ending.
  void setBeforeQuit(std::function<async::Task<void>()> beforeQuit) {
    _beforeQuit = std::move(beforeQuit);
  }

 private:
  void _showAndFocus();
  async::Task<void> _quit();
  void _destroy();
  void _publishMenu();

  std::shared_ptr<SettingsRepository> _settings;
  std::shared_ptr<platform::WindowManager> _window;
  std::shared_ptr<platform::TrayIcon> _tray;
  std::filesystem::path _logo;
  std::optional<TrayState> _trayState;
  std::string _trackingLabel;
  std::string _showLabel = "Show";
  std::string _quitLabel = "Quit";
  std::vector<std::string> _targetNames;
  std::function<void(std::size_t)> _onTarget;
  std::function<void()> _onTrackingEntry;
  std::string _awayLabel;
  std::function<void()> _onAwayEntry;
  std::function<async::Task<void>()> _beforeQuit;
  bool _quitting = false;
};

}  // namespace vimo
