#pragma once

#include <string>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/database/tables/work_sessions_table.h"
#include "app/features/time_tracking/domain/work_session.h"

namespace vimo {

// Durations to whole milliseconds, the fraction truncated.
inline std::int64_t toWholeMilliseconds(Duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

// The tags column: a JSON array of the tags as typed, empty for none.
std::string tagsColumn(const std::vector<std::string>& tags);
std::vector<std::string> tagsFromColumn(const std::string& column);

struct WorkSessionRowMapper {
  static WorkSession toEntity(const db::WorkSessionRow& row);
};

struct WorkSessionCompanionMapper {
  // `now` becomes created_at: the instant the record was built.
  static db::WorkSessionsCompanion toCompanion(const WorkSession& session, LocalDateTime now);
};

}  // namespace vimo
