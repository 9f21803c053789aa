/*
 * Keeps a table of where project and task rows went and applies it to a target chosen earlier.
 * recordRelink stores one entry per kind and id and redirects the entries that pointed at the
 * moved row, so followRelinks needs a single lookup per id instead of walking a chain. The writer
 * creates the table when needed; the reader takes its absence to mean nothing moved.
 */
#include "app/database/target_relinks.h"

namespace vimo::db {
namespace {

const char* nameOf(RelinkKind kind) { return kind == RelinkKind::project ? "project" : "task"; }

void ensureTable(SqlSession& sql) {
  sql.execute(
      "CREATE TABLE IF NOT EXISTS \"sync_relinks\" (\"kind\" TEXT NOT NULL, \"from_local\" "
      "INTEGER NOT NULL, \"to_local\" INTEGER NULL, \"made_ms\" INTEGER NOT NULL, PRIMARY KEY "
      "(\"kind\", \"from_local\"));");
}

bool tableExists(SqlSession& sql) {
  return !sql.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_relinks'")
              .empty();
}

// Where `id` went, if it went anywhere after `sinceMs`: the row it is now,
// or empty when it was taken away.
std::optional<std::optional<std::int64_t>> wentTo(SqlSession& sql, RelinkKind kind, std::int64_t id,
                                                  std::int64_t sinceMs) {
  // A relink made exactly at `sinceMs` counts. No entry gives an empty outer optional, a NULL
  // target an empty inner one.
  const auto rows = sql.select(
      "SELECT \"to_local\" AS \"to\" FROM \"sync_relinks\" WHERE \"kind\" = ? AND \"from_local\" "
      "= ? AND \"made_ms\" >= ?",
      {std::string(nameOf(kind)), id, sinceMs});
  if (rows.empty()) return std::nullopt;
  const auto& to = rows.front().at("to");
  if (const auto* row = std::get_if<std::int64_t>(&to)) return std::optional<std::int64_t>(*row);
  return std::optional<std::int64_t>();
}

}  // namespace

void recordRelink(SqlSession& sql, RelinkKind kind, std::int64_t from,
                  std::optional<std::int64_t> to, std::int64_t madeMs) {
  ensureTable(sql);
  const std::string name = nameOf(kind);
  const SqlValue target = to ? SqlValue(*to) : SqlValue(std::monostate{});
  // With 1 to 2 stored, recording 2 to 3 turns it into 1 to 3. MAX keeps an entry's time from
  // moving backwards.
  sql.execute(
      "UPDATE \"sync_relinks\" SET \"to_local\" = ?, \"made_ms\" = MAX(\"made_ms\", ?) WHERE "
      "\"kind\" = ? AND \"to_local\" = ?",
      {target, madeMs, name, from});
  // An id that was reused and moves again overwrites its earlier entry.
  sql.execute(
      "INSERT OR REPLACE INTO \"sync_relinks\" (\"kind\", \"from_local\", \"to_local\", "
      "\"made_ms\") VALUES (?, ?, ?, ?)",
      {name, from, target, madeMs});
}

// Reads the tasks table, so it must run while the rows still exist and name this project.
void recordTasksTakenAway(SqlSession& sql, std::int64_t project, std::int64_t madeMs) {
  for (const auto& row :
       sql.select("SELECT \"id\" FROM \"tasks\" WHERE \"project_id\" = ?", {project})) {
    recordRelink(sql, RelinkKind::task, std::get<std::int64_t>(row.at("id")), std::nullopt, madeMs);
  }
}

RelinkTarget followRelinks(SqlSession& sql, RelinkTarget target, std::int64_t sinceMs) {
  if (!target.project && !target.task) return target;
  if (!tableExists(sql)) return target;
  // Tasks go first because a merged task may change the project followed below: task 4 now 9,
  // whose row names project 2, itself now 3, ends as project 3, task 9.
  if (target.task) {
    if (const auto went = wentTo(sql, RelinkKind::task, *target.task, sinceMs)) {
      target.task = *went;
      // A merged task's row names its project, which may be another now.
      if (target.task) {
        const auto rows = sql.select(
            "SELECT \"project_id\" AS \"p\" FROM \"tasks\" WHERE \"id\" = ?", {*target.task});
        if (!rows.empty()) {
          if (const auto* p = std::get_if<std::int64_t>(&rows.front().at("p"))) target.project = *p;
        }
      }
    }
  }
  if (target.project) {
    if (const auto went = wentTo(sql, RelinkKind::project, *target.project, sinceMs)) {
      target.project = *went;
      if (!target.project) target.task.reset();
    }
  }
  return target;
}

}  // namespace vimo::db
