#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/database/app_database.h"
#include "app/database/target_relinks.h"

namespace vimo {

// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class SessionLocalDataSource {
 public:
  explicit SessionLocalDataSource(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  // started_at in [from, to), as BETWEEN from AND to - 1 on milliseconds.
  async::Task<std::vector<db::WorkSessionRow>> sessionsStartedBetween(LocalDateTime from,
                                                                      LocalDateTime to);
  async::Task<std::int64_t> sumActiveMsBetween(LocalDateTime from, LocalDateTime to);
  async::Task<std::vector<std::string>> storedTagSpellings();
  // The stored sessions that started in [from, to) or were still running at
  // `from`, and of those, the ones tracked on another device (sync), by the
  // name of that device.
  async::Task<std::vector<db::WorkSessionRow>> sessionsMeeting(LocalDateTime from,
                                                               LocalDateTime to);
  async::Task<std::map<std::int64_t, std::string>> trackedElsewhere(LocalDateTime from,
                                                                    LocalDateTime to);
  async::Task<void> insertSession(db::WorkSessionsCompanion record);
  // The number of sessions changed (0 or 1).
  async::Task<int> moveIdleToActive(LocalDateTime startedAt, std::int64_t movedMs);
  // See db::followRelinks.
  async::Task<db::RelinkTarget> followTarget(db::RelinkTarget target, std::int64_t sinceMs);
  // Writes the records in one transaction: all of them or none.
  async::Task<void> insertSessions(std::vector<db::WorkSessionsCompanion> records);
  // In one transaction: the session that started at `startedAt` ends where
  // `absence` begins, with `before`'s totals; `absence` is written, and the
  // rest of the stored session (from the absence's end, with what remains of
  // its totals) becomes a session on the stored session's target. Nothing is
  // written, and false returned, when the stored session is gone or no longer
  // holds that much time (edited in History).
  async::Task<bool> cutSession(LocalDateTime startedAt, db::WorkSessionsCompanion before,
                               db::WorkSessionsCompanion absence);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
