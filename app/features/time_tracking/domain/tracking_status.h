#pragma once

#include <cstdint>

#include "app/core/time/local_date_time.h"

namespace vimo {

// `running`: a session is open and its time counts as active; `paused`: open,
// counting as idle; `stopped`: no session.
enum class TrackingStatus { stopped, running, paused };

// Why this instance may not start a session: another instance holds the data
// folder, the database was replaced under it by a restore and only a
// restart reads it afresh, the database was written by a newer version, or
// there is no data folder that can be written (no HOME, a read-only folder).
enum class TrackingRefusal { none, otherInstance, restartNeeded, newerData, noDataFolder };

// What an answer about an absence did: moved it to active time, left it as
// idle, or found no absence to answer for (none yet, the machine slept
// through it, or it was counted already).
enum class AbsenceAnswer { counted, leftOut, noAbsence, assigned };

// Input came back after `away` without any, too short a time to pause the
// session; `serial` tells one return from the next of the same length.
struct InputReturn {
  std::uint64_t serial = 0;
  Duration away{0};
  friend bool operator==(const InputReturn&, const InputReturn&) = default;
};

}  // namespace vimo
