#pragma once

#include <memory>

#include "protocol/platform/file_dialogs.h"
#include "protocol/platform/global_hotkeys.h"
#include "protocol/platform/tray_icon.h"
#include "protocol/platform/window_manager.h"
#include "protocol/remote_control.h"

namespace vimo::protocol {

// What the host's native plugins offer the application, filled by the host
// once its window and plugins exist and handed over whole. Any member may be
// absent: a desktop without a tray, a host that has no window.
struct PlatformServices {
  std::shared_ptr<platform::WindowManager> windowManager;
  std::shared_ptr<platform::TrayIcon> tray;
  std::shared_ptr<platform::GlobalHotkeys> globalHotkeys;
  std::shared_ptr<platform::FileDialogs> fileDialogs;
  std::shared_ptr<RemoteControl> remoteControl;
};

}  // namespace vimo::protocol
