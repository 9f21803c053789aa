#pragma once

namespace vimo::plugins {

// The registry names under which the host registers its platform plugins.
inline constexpr const char* kAudioPlayer = "AudioPlayerPlugin";
inline constexpr const char* kFileSelector = "FileSelectorPlugin";
inline constexpr const char* kGlobalHotkey = "GlobalHotkeyPlugin";
inline constexpr const char* kScreenInfo = "ScreenInfoPlugin";
inline constexpr const char* kTrayIcon = "TrayIconPlugin";
inline constexpr const char* kUrlLauncher = "UrlLauncherPlugin";
inline constexpr const char* kWindowManager = "WindowManagerPlugin";

}  // namespace vimo::plugins
