#pragma once

#include <memory>
#include <vector>

#include "app/core/time/local_date_time.h"
#include "app/database/app_database.h"

namespace vimo {

class SessionLocalDataSource {
 public:
  explicit SessionLocalDataSource(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  // started_at in [from, to), as BETWEEN from AND to - 1 on milliseconds.
  async::Task<std::vector<db::WorkSessionRow>> sessionsStartedBetween(LocalDateTime from,
                                                                      LocalDateTime to);
  async::Task<std::int64_t> sumActiveMsBetween(LocalDateTime from, LocalDateTime to);
  async::Task<void> insertSession(db::WorkSessionsCompanion record);
  // The number of sessions changed (0 or 1).
  async::Task<int> moveIdleToActive(LocalDateTime startedAt, std::int64_t movedMs);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
