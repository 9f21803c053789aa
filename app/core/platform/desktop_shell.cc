#include "app/core/platform/desktop_shell.h"

#include <glib.h>

#include <vector>

#include "app/core/async/fire_and_forget.h"
#include "app/core/platform/window_placement.h"

namespace vimo {
namespace {

// "target-0" for the first target entry, and so on.
constexpr const char* kTargetKey = "target-";

}  // namespace

DesktopShell::DesktopShell(std::shared_ptr<SettingsRepository> settings,
                           std::shared_ptr<platform::WindowManager> window,
                           std::shared_ptr<platform::TrayIcon> tray, std::filesystem::path logo)
    : _settings(std::move(settings)),
      _window(std::move(window)),
      _tray(std::move(tray)),
      _logo(std::move(logo)) {}

async::Task<void> DesktopShell::init() {
  _window->restoreNormalState();
  _window->setSize(kWidth, kHeight);
  int x = 0;
  int y = 0;
  std::optional<std::pair<int, int>> pointer;
  if (_window->pointerPosition(x, y)) pointer = std::make_pair(x, y);
  if (const auto place = centeredWindow(_window->monitors(), pointer, kWidth, kHeight)) {
    _window->move(place->x, place->y);
  }
  _window->setMinimumSize(kMinimumWidth, kMinimumHeight);
  _window->setTitle("Vimo-vimo");
  _showAndFocus();

  _window->setPreventClose(true);
  _window->setCloseRequestHandler(
      [this] { async::startWithoutWaiting(onWindowClose(), "closing the window"); });

  if (_tray) {
    _tray->setActivateHandler([this] { _showAndFocus(); });
    _tray->setMenuHandler([this](const std::string& key) {
      if (key == "show") _showAndFocus();
      if (key == "tracking" && _onTrackingEntry) _onTrackingEntry();
      if (key == "away" && _onAwayEntry) _onAwayEntry();
      if (key == "quit") quit();
      if (key.rfind(kTargetKey, 0) == 0 && _onTarget) {
        const auto index = std::stoul(key.substr(std::string(kTargetKey).size()));
        if (index < _targetNames.size()) _onTarget(index);
      }
    });
    try {
      _tray->setIcon(std::filesystem::absolute(_logo).string());
      _tray->setToolTip("Vimo-vimo");
    } catch (const std::exception&) {
      // No tray or no icon: the window works without them.
    }
    _publishMenu();
  }
  return async::completedTask();
}

// lifetime: the shell is the application's, which outlives the main loop that resumes it.
async::Task<void> DesktopShell::onWindowClose() {
  if (co_await _settings->closeToTray()) {
    // Hidden with no tray to bring it back, the window would be lost while the
    // program runs on: without a tray it is minimised instead.
    if (_tray && _tray->hasHost()) {
      _window->hide();
    } else {
      _window->iconify();
    }
    co_return;
  }
  co_await _quit();
}

void DesktopShell::quit() { async::startWithoutWaiting(_quit(), "quitting"); }

// lifetime: the shell is the application's, which outlives the main loop that resumes it.
async::Task<void> DesktopShell::_quit() {
  // A second request while the first waits (a double click, a signal) is the same quit.
  if (_quitting) co_return;
  _quitting = true;
  if (_beforeQuit) {
    try {
      co_await _beforeQuit();
    } catch (const std::exception& e) {
      g_printerr("vimo: before quitting: %s\n", e.what());
    }
  }
  _destroy();
}

void DesktopShell::setMenuWords(const std::string& show, const std::string& quit) {
  if (show == _showLabel && quit == _quitLabel) return;
  _showLabel = show;
  _quitLabel = quit;
  _publishMenu();
}

void DesktopShell::setTrackingEntry(const std::string& label, std::function<void()> onChoose) {
  _onTrackingEntry = std::move(onChoose);
  if (label == _trackingLabel) return;
  _trackingLabel = label;
  _publishMenu();
}

void DesktopShell::setTargetEntries(std::vector<std::string> names,
                                    std::function<void(std::size_t)> onChoose) {
  _onTarget = std::move(onChoose);
  if (names == _targetNames) return;
  _targetNames = std::move(names);
  _publishMenu();
}

void DesktopShell::setAwayEntry(const std::string& label, std::function<void()> onChoose) {
  _onAwayEntry = std::move(onChoose);
  if (label == _awayLabel) return;
  _awayLabel = label;
  _publishMenu();
}

void DesktopShell::setTrayState(TrayState state) {
  if (!_tray || state == _trayState) return;
  _trayState = state;
  const auto folder = std::filesystem::absolute(_logo).parent_path();
  const auto picture = state == TrayState::running  ? folder / "tray-running.png"
                       : state == TrayState::paused ? folder / "tray-paused.png"
                                                    : folder / "tray-stopped.png";
  try {
    _tray->setIcon(picture.string());
  } catch (const std::exception&) {
    // The picture is never worth a failure: the tray keeps the one it has.
  }
}

void DesktopShell::setToolTip(const std::string& text) {
  if (!_tray) return;
  try {
    _tray->setToolTip(text);
  } catch (const std::exception&) {
    // The tooltip is never worth a failure.
  }
}

void DesktopShell::_publishMenu() {
  if (!_tray) return;
  // A remote: what to track next first, then what the session does, then
  // the window and the program.
  std::vector<platform::TrayMenuItem> items;
  for (std::size_t i = 0; i < _targetNames.size(); ++i)
    items.push_back({kTargetKey + std::to_string(i), _targetNames[i], false});
  if (!items.empty()) items.push_back({"", "", true});
  if (!_trackingLabel.empty()) items.push_back({"tracking", _trackingLabel, false});
  if (!_awayLabel.empty()) items.push_back({"away", _awayLabel, false});
  if (!_trackingLabel.empty() || !_awayLabel.empty()) items.push_back({"", "", true});
  items.push_back({"show", _showLabel, false});
  items.push_back({"quit", _quitLabel, false});
  _tray->setMenu(std::move(items));
}

void DesktopShell::_showAndFocus() {
  _window->show();
  _window->focus();
}

void DesktopShell::_destroy() {
  _window->setPreventClose(false);
  _window->destroy();
}

}  // namespace vimo
