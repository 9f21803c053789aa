#pragma once

#include "app/core/time/local_date_time.h"
#include "app/database/tables/work_sessions_table.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// Durations to whole milliseconds, the fraction truncated.
inline std::int64_t toWholeMilliseconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

struct WorkSessionRowMapper {
  static WorkSession toEntity(const db::WorkSessionRow& row);
};

struct WorkSessionCompanionMapper {
  // `now` becomes created_at: the instant the record was built.
  static db::WorkSessionsCompanion toCompanion(const WorkSession& session, LocalDateTime now);
};

}  // namespace vimo
