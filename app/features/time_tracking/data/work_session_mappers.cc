/*
 * Converts work sessions between database rows and domain objects, and tags between a list and the
 * JSON text of their column. Instants and durations are stored as whole milliseconds, so a finer
 * fraction does not survive a save. Text from the database passes through validUtf8 on its way in.
 */
#include "app/features/time_tracking/data/work_session_mappers.h"

#include <nlohmann/json.hpp>

#include "app/core/utils/valid_utf8.h"

namespace vimo {

std::string tagsColumn(const std::vector<std::string>& tags) {
  // No tags are stored as empty text, not "[]"; tagsFromColumn turns either into an empty list.
  if (tags.empty()) return {};
  // Replaced, not thrown on: a tag is checked as text before it is stored.
  return nlohmann::json(tags).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> tagsFromColumn(const std::string& column) {
  if (column.empty()) return {};
  // A file edited by hand, or damaged: its tags are lost, never its session.
  const auto parsed = nlohmann::json::parse(column, nullptr, false);
  std::vector<std::string> tags;
  // Also true of text that did not parse, since the parser then returns a discarded value instead
  // of throwing.
  if (!parsed.is_array()) return tags;
  for (const auto& tag : parsed) {
    if (tag.is_string()) tags.push_back(validUtf8(tag.get<std::string>()));
  }
  return tags;
}

WorkSession WorkSessionRowMapper::toEntity(const db::WorkSessionRow& row) {
  WorkSession session;
  session.id = row.id;
  session.startedAt = LocalDateTime::fromMillisecondsSinceEpoch(row.startedAt);
  if (row.endedAt) session.endedAt = LocalDateTime::fromMillisecondsSinceEpoch(*row.endedAt);
  session.active = milliseconds(row.activeMs);
  session.idle = milliseconds(row.idleMs);
  session.projectId = row.projectId;
  session.taskId = row.taskId;
  session.words = {validUtf8(row.note), tagsFromColumn(row.tags)};
  return session;
}

db::WorkSessionsCompanion WorkSessionCompanionMapper::toCompanion(const WorkSession& session,
                                                                  LocalDateTime now) {
  db::WorkSessionsCompanion row;
  row.id = session.id;
  row.startedAt = session.startedAt.millisecondsSinceEpoch();
  // The typed empty optional matters: it writes the end as NULL, where a bare nullopt would drop
  // the column from the record.
  row.endedAt = session.endedAt
                    ? std::optional<std::int64_t>(session.endedAt->millisecondsSinceEpoch())
                    : std::optional<std::int64_t>();
  row.activeMs = toWholeMilliseconds(session.active);
  row.idleMs = toWholeMilliseconds(session.idle);
  row.projectId = session.projectId;
  row.taskId = session.taskId;
  row.createdAt = now.millisecondsSinceEpoch();
  row.note = session.words.note;
  row.tags = tagsColumn(session.words.tags);
  return row;
}

}  // namespace vimo
