#pragma once

#include <cstdint>
#include <optional>

#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {

// One finished work session.
struct WorkSession {
  std::optional<std::int64_t> id;
  LocalDateTime startedAt;
  std::optional<LocalDateTime> endedAt;
  Duration active{0};
  Duration idle{0};
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;
  // What it was for: kept with it through every edit, split and cut.
  SessionWords words{};

  // Compares the id too.
  friend bool operator==(const WorkSession&, const WorkSession&) = default;
};

// Less than a second from start to end (a quick start and stop, a double
// toggle) tracked nothing a person could see or bill: History would show
// 0:00 and a rounded report a whole step. Such a session is not stored.
[[nodiscard]] inline bool spansASecond(const WorkSession& session) {
  return session.endedAt && *session.endedAt - session.startedAt >= seconds(1);
}

}  // namespace vimo
