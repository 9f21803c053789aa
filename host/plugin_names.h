#pragma once

namespace vimo::plugins {

// The registry names under which the host registers its platform plugins.
// Sound is played by the application itself (GStreamer); nothing asks for
// screen sizes or opens addresses, so there are no plugins for those.
inline constexpr const char* kFileSelector = "FileSelectorPlugin";
inline constexpr const char* kGlobalHotkey = "GlobalHotkeyPlugin";
inline constexpr const char* kTrayIcon = "TrayIconPlugin";
inline constexpr const char* kWindowManager = "WindowManagerPlugin";

}  // namespace vimo::plugins
