/*
 * Reads and writes work session rows through the app database, with instants bound as milliseconds
 * since the epoch. Ranges are half open: a session starting exactly at `to` belongs to the next
 * range. A write that inserts several rows, or that must look something up first, does all its
 * steps in one transaction, so that it is stored whole or not at all.
 */
#include "app/features/time_tracking/data/session_local_data_source.h"

#include "app/database/tags_in_use.h"
#include "app/database/target_relinks.h"

namespace vimo {

async::Task<std::vector<db::WorkSessionRow>> SessionLocalDataSource::sessionsStartedBetween(
    LocalDateTime from, LocalDateTime to) {
  // BETWEEN includes both ends, hence the 1 taken off: for 1000 to 2000 it binds 1000 and 1999,
  // and a start at 2000 is not found by two adjoining ranges.
  return _database->select<db::WorkSessionRow>(
      "\"started_at\" BETWEEN ? AND ?",
      {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1}, "\"started_at\" ASC");
}

async::Task<std::vector<std::string>> SessionLocalDataSource::storedTagSpellings() {
  return _database->run(
      [](db::SqlSession& session) { return db::storedTagSpellings(session.connection()); });
}

async::Task<std::int64_t> SessionLocalDataSource::sumActiveMsBetween(LocalDateTime from,
                                                                     LocalDateTime to) {
  // SUM over no rows is NULL, which COALESCE turns into 0. A session counts with its whole active
  // time by its start, even when it runs past `to`.
  return _database->scalarInt64(
      "SELECT COALESCE(SUM(\"active_ms\"), 0) FROM \"work_sessions\" WHERE \"started_at\" "
      "BETWEEN ? AND ?",
      {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1});
}

async::Task<std::vector<db::WorkSessionRow>> SessionLocalDataSource::sessionsMeeting(
    LocalDateTime from, LocalDateTime to) {
  // For 1000 to 2000, a session from 800 to 1200 is found, one from 800 to 1000 is not, as it must
  // end after `from`. A session without an end is found only if it started in the range, since a
  // comparison with NULL is not true. The values are bound in the order to, from, from.
  return _database->select<db::WorkSessionRow>(
      "\"started_at\" < ? AND (\"started_at\" >= ? OR \"ended_at\" > ?)",
      {to.millisecondsSinceEpoch(), from.millisecondsSinceEpoch(), from.millisecondsSinceEpoch()},
      "\"started_at\" ASC");
}

async::Task<std::map<std::int64_t, std::string>> SessionLocalDataSource::trackedElsewhere(
    LocalDateTime from, LocalDateTime to) {
  std::map<std::int64_t, std::string> devices;
  // Made by the first sync: without it, every session was tracked here.
  const auto table = co_await _database->customSelect(
      "SELECT 1 AS present FROM sqlite_master WHERE type = 'table' AND name = "
      "'sync_session_devices'");
  if (table.empty()) co_return devices;
  // The same range condition as in sessionsMeeting, so the ids here match the rows read there;
  // change both together. The join leaves out entries whose session no longer exists.
  const auto rows = co_await _database->customSelect(
      "SELECT d.\"local_id\" AS \"id\", d.\"device\" AS \"device\" FROM \"sync_session_devices\" d "
      "JOIN \"work_sessions\" s ON s.\"id\" = d.\"local_id\" WHERE s.\"started_at\" < ? AND "
      "(s.\"started_at\" >= ? OR s.\"ended_at\" > ?)",
      {to.millisecondsSinceEpoch(), from.millisecondsSinceEpoch(), from.millisecondsSinceEpoch()});
  for (const auto& row : rows) {
    devices[std::get<std::int64_t>(row.at("id"))] = std::get<std::string>(row.at("device"));
  }
  co_return devices;
}

async::Task<void> SessionLocalDataSource::insertSession(db::WorkSessionsCompanion record) {
  // A session tracked while sync merged or took away its project or task is
  // stored under the row its target went to.
  co_await _database->transaction([record](db::SqlSession& sql) mutable {
    // These fields are an optional within an optional: the outer one says whether the column is
    // written, the inner one whether it is NULL. Both kinds of nothing become "no target" for the
    // look-up.
    const auto target = db::followRelinks(
        sql, {record.projectId.value_or(std::nullopt), record.taskId.value_or(std::nullopt)},
        record.startedAt.value_or(0));
    // Only a column the record already had is replaced; an absent one stays out of the insert.
    if (record.projectId) record.projectId = target.project;
    if (record.taskId) record.taskId = target.task;
    sql.insert(db::WorkSessionsCompanion::kTable, record.presentColumns());
  });
}

async::Task<db::RelinkTarget> SessionLocalDataSource::followTarget(db::RelinkTarget target,
                                                                   std::int64_t sinceMs) {
  return _database->run(
      [target, sinceMs](db::SqlSession& sql) { return db::followRelinks(sql, target, sinceMs); });
}

async::Task<int> SessionLocalDataSource::moveIdleToActive(LocalDateTime startedAt,
                                                          std::int64_t movedMs) {
  // Active and idle keep their sum. The last condition stops idle from going below zero: with
  // 300000 idle, moving 120000 leaves 180000, while moving 400000 matches no row and the count
  // returned is 0.
  return _database->customStatement(
      "UPDATE \"work_sessions\" SET \"active_ms\" = \"active_ms\" + ?, \"idle_ms\" = "
      "\"idle_ms\" - ? WHERE \"started_at\" = ? AND \"idle_ms\" >= ?",
      {movedMs, movedMs, startedAt.millisecondsSinceEpoch(), movedMs});
}

async::Task<void> SessionLocalDataSource::insertSessions(
    std::vector<db::WorkSessionsCompanion> records) {
  co_await _database->transaction([records = std::move(records)](db::SqlSession& sql) {
    for (const auto& record : records) {
      sql.insert(db::WorkSessionsCompanion::kTable, record.presentColumns());
    }
  });
}

async::Task<bool> SessionLocalDataSource::cutSession(LocalDateTime startedAt,
                                                     db::WorkSessionsCompanion before,
                                                     db::WorkSessionsCompanion absence) {
  // Shared, because the lambda captures by copy and a plain bool set inside it would not reach the
  // coroutine.
  auto cut = std::make_shared<bool>(false);
  co_await _database->transaction([=](db::SqlSession& sql) {
    const auto rows = sql.selectRows<db::WorkSessionRow>("\"started_at\" = ?",
                                                         {startedAt.millisecondsSinceEpoch()}, "");
    const auto beforeEnd = before.endedAt.value_or(std::nullopt);
    const auto absenceEnd = absence.endedAt.value_or(std::nullopt);
    // A session still running has no end to hand to the rest, and without both given ends there is
    // no place to cut.
    if (rows.empty() || !rows.front().endedAt || !beforeEnd || !absenceEnd) return;
    const auto& stored = rows.front();
    db::WorkSessionsCompanion rest;
    rest.startedAt = *absenceEnd;
    rest.endedAt = stored.endedAt;
    rest.activeMs = stored.activeMs - before.activeMs.value_or(0);
    // The absence's active time comes out of the stored idle time, where it was counted until now.
    // Take 09:00 to 12:00 with 150 minutes active and 30 idle, `before` up to 10:00 with 50 and
    // 10, and an absence up to 10:20 with 20 active: the rest gets 150 - 50 = 100 active and 30 -
    // 10 - 20 = 0 idle, just the time from 10:20 to 12:00.
    rest.idleMs = stored.idleMs - before.idleMs.value_or(0) - absence.activeMs.value_or(0);
    rest.projectId = stored.projectId;
    rest.taskId = stored.taskId;
    // What the work was for is the rest's as much as the part before it.
    rest.note = stored.note;
    rest.tags = stored.tags;
    rest.createdAt = absence.createdAt;
    // Must stay ahead of the first write: returning from here ends the transaction with nothing
    // changed.
    if (*rest.activeMs < 0 || *rest.idleMs < 0 || *stored.endedAt < *absenceEnd) return;
    sql.execute(
        "UPDATE \"work_sessions\" SET \"ended_at\" = ?, \"active_ms\" = ?, \"idle_ms\" = ? "
        "WHERE \"id\" = ?",
        {*beforeEnd, before.activeMs.value_or(0), before.idleMs.value_or(0), stored.id});
    sql.insert(db::WorkSessionsCompanion::kTable, absence.presentColumns());
    // A rest without any time is not stored, as when the absence lasts until the session's end.
    if (*rest.activeMs > 0 || *rest.idleMs > 0) {
      sql.insert(db::WorkSessionsCompanion::kTable, rest.presentColumns());
    }
    *cut = true;
  });
  co_return *cut;
}

}  // namespace vimo
