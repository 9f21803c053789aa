#pragma once

namespace vimo {

// `running`: a session is open and its time counts as active; `paused`: open,
// counting as idle; `stopped`: no session.
enum class TrackingStatus { stopped, running, paused };

}  // namespace vimo
