#pragma once

#include <memory>

#include "app/database/app_database.h"
#include "app/features/break_reminder/domain/break_outcomes.h"

namespace vimo {

// Break outcomes in a table of their own beside the sessions, made on first
// use: the file's version is unchanged, so an older program opens it as
// before, and no change log watches the table, so nothing of it is synced.
// lifetime: built once by the application graph, kept while the database is.
class SqlBreakOutcomes final : public BreakOutcomes {
 public:
  explicit SqlBreakOutcomes(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  async::Task<void> record(BreakKind kind, BreakOutcome outcome, LocalDateTime at) override;
  async::Task<BreakCounts> countsBetween(LocalDateTime from, LocalDateTime to) override;

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
