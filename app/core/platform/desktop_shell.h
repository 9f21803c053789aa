#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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

  // The tray's tracking entry and the "Quit" entry's words, set once the
  // screens exist: the tracking entry is placed above "Quit", and `onChoose`
  // runs when it is picked. Unchanged labels leave the menu as it is.
  void setTrackingEntry(const std::string& label, const std::string& quitLabel,
                        std::function<void()> onChoose);
  // The entry that counts the open session's last absence as work, below the
  // tracking entry; an empty label takes it away.
  void setAwayEntry(const std::string& label, std::function<void()> onChoose);
  void setToolTip(const std::string& text);
  // The tray's picture says what tracking does: the logo with its green dot
  // while running, an orange dot while paused, no dot while stopped.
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
  std::string _quitLabel = "Quit";
  std::function<void()> _onTrackingEntry;
  std::string _awayLabel;
  std::function<void()> _onAwayEntry;
  std::function<async::Task<void>()> _beforeQuit;
  bool _quitting = false;
};

}  // namespace vimo
