#pragma once

// The protocol between the host's idle and power plugin and the application:
// one method channel for the idle time and one event channel for sleep and lock.
// Both sides include this header, so the names can never drift apart.
namespace vimo::protocol {

inline constexpr const char* kChannelPrefix = "app.vimovimo.VimoVimo";
inline constexpr const char* kIdleChannel = "app.vimovimo.VimoVimo/idle";
inline constexpr const char* kPowerChannel = "app.vimovimo.VimoVimo/power";

inline constexpr const char* kGetIdleSeconds = "getIdleSeconds";

inline constexpr const char* kWillSleep = "willSleep";
inline constexpr const char* kDidWake = "didWake";
inline constexpr const char* kScreenLocked = "screenLocked";
inline constexpr const char* kScreenUnlocked = "screenUnlocked";

}  // namespace vimo::protocol
