/*
 * Converts work sessions between the domain entity and the database row, with instants as
 * milliseconds since the epoch and durations as whole milliseconds. The creation time goes only
 * into the row, so reading a session back drops it.
 */
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {

WorkSession WorkSessionRowMapper::toEntity(const db::WorkSessionRow& row) {
  WorkSession session;
  session.id = row.id;
  session.startedAt = LocalDateTime::fromMillisecondsSinceEpoch(row.startedAt);
  // A session without an end keeps none, rather than ending at the epoch.
  if (row.endedAt) session.endedAt = LocalDateTime::fromMillisecondsSinceEpoch(*row.endedAt);
  session.active = milliseconds(row.activeMs);
  session.idle = milliseconds(row.idleMs);
  session.projectId = row.projectId;
  session.taskId = row.taskId;
  return session;
}

db::WorkSessionsCompanion WorkSessionCompanionMapper::toCompanion(const WorkSession& session,
                                                                  LocalDateTime now) {
  db::WorkSessionsCompanion row;
  // Empty for a session built by a cut or a recovery.
  row.id = session.id;
  row.startedAt = session.startedAt.millisecondsSinceEpoch();
  row.endedAt = session.endedAt
                    ? std::optional<std::int64_t>(session.endedAt->millisecondsSinceEpoch())
                    : std::optional<std::int64_t>();
  // Each part is cut separately: 1.6 ms active and 1.6 ms idle become 1 and 1.
  row.activeMs = toWholeMilliseconds(session.active);
  row.idleMs = toWholeMilliseconds(session.idle);
  row.projectId = session.projectId;
  row.taskId = session.taskId;
  row.createdAt = now.millisecondsSinceEpoch();
  return row;
}

}  // namespace vimo
