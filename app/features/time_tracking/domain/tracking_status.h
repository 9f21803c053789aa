#pragma once

namespace vimo {

// `running`: a session is open and its time counts as active; `paused`: open,
// counting as idle; `stopped`: no session.
enum class TrackingStatus { stopped, running, paused };

// Why this instance may not start a session: another instance holds the data
// folder, or the database was replaced under it by a restore and only a
// restart reads it afresh.
enum class TrackingRefusal { none, otherInstance, restartNeeded };

}  // namespace vimo
