/*
 * Carries a session's times and target, filled by position, so field order matters.
 */
#pragma once

#include <cstdint>
#include <optional>

#include "app/core/time/local_date_time.h"

namespace vimo {

// One finished work session.
struct WorkSession {
  // Empty when a new session is handed over for storing.
  std::optional<std::int64_t> id;
  LocalDateTime startedAt;
  std::optional<LocalDateTime> endedAt;
  Duration active{0};
  Duration idle{0};
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;

  // Compares the id too.
  friend bool operator==(const WorkSession&, const WorkSession&) = default;
};

}  // namespace vimo
