#pragma once

#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <optional>

#include "app/core/async/task.h"
#include "app/database/app_database.h"
#include "app/features/reports/domain/rate_book.h"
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
class ReportStore final : public RateBook {
 public:
  explicit ReportStore(db::AppDatabase& database) : _database(database) {}

  async::Task<ReportData> load(ReportPeriod period);
  // Reads the period's data and hands it to `work`, all on the worker: a
  // report of years is built and written without holding up the window.
  template <class Work>
  auto withData(ReportPeriod period, Work work)
      -> async::Task<std::invoke_result_t<Work&, const ReportData&>> {
    return _database.run([period, work = std::move(work)](db::SqlSession& session) mutable {
      const auto data = readReportData(session.connection(), period);
      return work(data);
    });
  }
  async::Task<std::optional<HourlyRate>> rateOf(RateTarget target) override;
  async::Task<void> setRate(RateTarget target, std::optional<HourlyRate> rate) override;
  async::Task<std::string> lastCurrency() override;
  // Where the database file is; throws when no data folder can be had.
  [[nodiscard]] std::filesystem::path databaseFile() const { return _database.filePath(); }

 private:
  db::AppDatabase& _database;
};

}  // namespace vimo
