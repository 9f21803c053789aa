#pragma once

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <optional>

#include "app/core/async/task.h"
#include "app/database/app_database.h"
#include "app/features/reports/domain/report.h"

namespace vimo {

// Reads what a report needs from an open connection: sessions that started
// in the period, every project and task (archived ones too), the rates.
// Works on a file that has no rates table yet.
ReportData readReportData(SQLite::Database& connection, const ReportPeriod& period);

// Opens the file read-only (the command line's report, with or without the
// program running) and reads it. Throws db::DatabaseError when the file
// cannot be read, db::NewerDatabaseError when a newer program wrote it.
ReportData readReportDataFromFile(const std::filesystem::path& file, const ReportPeriod& period);

// Reports and rates on the program's own database, on its worker.
class ReportStore {
 public:
  explicit ReportStore(db::AppDatabase& database) : _database(database) {}

  async::Task<ReportData> load(ReportPeriod period);
  // Every project's and task's rate, for the board's menu.
  async::Task<ReportData> rates();
  // Sets (or, with no rate, removes) the hourly rate of a project or a task.
  async::Task<void> setProjectRate(std::int64_t projectId, std::optional<HourlyRate> rate);
  async::Task<void> setTaskRate(std::int64_t taskId, std::optional<HourlyRate> rate);

 private:
  async::Task<void> _setRate(const char* kind, std::int64_t id, std::optional<HourlyRate> rate);

  db::AppDatabase& _database;
};

}  // namespace vimo
