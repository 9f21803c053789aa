#include "app/features/time_tracking/data/session_local_data_source.h"

namespace vimo {

async::Task<std::vector<db::WorkSessionRow>> SessionLocalDataSource::sessionsStartedBetween(
    LocalDateTime from, LocalDateTime to) {
  return _database->select<db::WorkSessionRow>(
      "\"started_at\" BETWEEN ? AND ?",
      {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1}, "\"started_at\" ASC");
}

async::Task<std::int64_t> SessionLocalDataSource::sumActiveMsBetween(LocalDateTime from,
                                                                     LocalDateTime to) {
  return _database->scalarInt64(
      "SELECT COALESCE(SUM(\"active_ms\"), 0) FROM \"work_sessions\" WHERE \"started_at\" "
      "BETWEEN ? AND ?",
      {from.millisecondsSinceEpoch(), to.millisecondsSinceEpoch() - 1});
}

// lifetime: a data-layer object, held by every caller for as long as the caller awaits it.
async::Task<void> SessionLocalDataSource::insertSession(db::WorkSessionsCompanion record) {
  co_await _database->insert(record);
}

async::Task<int> SessionLocalDataSource::moveIdleToActive(LocalDateTime startedAt,
                                                          std::int64_t movedMs) {
  return _database->customStatement(
      "UPDATE \"work_sessions\" SET \"active_ms\" = \"active_ms\" + ?, \"idle_ms\" = "
      "\"idle_ms\" - ? WHERE \"started_at\" = ? AND \"idle_ms\" >= ?",
      {movedMs, movedMs, startedAt.millisecondsSinceEpoch(), movedMs});
}

}  // namespace vimo
