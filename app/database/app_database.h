#pragma once

#include <SQLiteCpp/Database.h>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/async/worker_executor.h"
#include "app/database/sql_session.h"
#include "app/database/sql_wall_clock.h"
#include "app/database/tables/projects_table.h"
#include "app/database/tables/work_sessions_table.h"

namespace vimo::db {

// The one database of projects, tasks and work sessions. The file is opened
// and migrated on the worker by the first statement; a failed opening is kept
// and every later statement fails with it until the application restarts. All
// SQLite work happens on the worker; callers await results on the UI thread.
class AppDatabase {
 public:
  static constexpr int kBusyTimeoutMs = 5000;
  static constexpr int kSchemaVersion = 4;
  static constexpr const char* kFileName = "vimovimo.sqlite";

  // Finds the database file when the first statement runs; throws when no
  // folder can be determined.
  using PathResolver = std::function<std::filesystem::path()>;

  // `wallClock`: the clock SQL reads (sql_wall_clock.h); none, the system's.
  explicit AppDatabase(PathResolver resolvePath, SqlWallClock wallClock = {});
  ~AppDatabase();
  AppDatabase(const AppDatabase&) = delete;
  AppDatabase& operator=(const AppDatabase&) = delete;

  // The file in the application support directory, creating the folder.
  static std::filesystem::path defaultPath();

  template <class Row>
  async::Task<std::vector<Row>> select(std::string where, SqlParams params, std::string orderBy) {
    return run([where = std::move(where), params = std::move(params),
                orderBy = std::move(orderBy)](SqlSession& session) {
      return session.selectRows<Row>(where, params, orderBy);
    });
  }

  // Rejects a partial row without its required columns before touching the file.
  template <class Companion>
  async::Task<std::int64_t> insert(const Companion& row) {
    if (const char* missing = row.missingRequiredColumn()) {
      return rejected<std::int64_t>(std::string("insert into ") + Companion::kTable +
                                    " lacks the required column " + missing);
    }
    return run([columns = row.presentColumns()](SqlSession& session) {
      return session.insert(Companion::kTable, columns);
    });
  }

  async::Task<std::vector<SqlRow>> customSelect(std::string sql, SqlParams params = {});
  async::Task<int> customStatement(std::string sql, SqlParams params = {});
  // The first column of the first row as an integer; 0 when there is no row or it is NULL.
  async::Task<std::int64_t> scalarInt64(std::string sql, SqlParams params = {});

  // Runs `body` on the worker between "BEGIN IMMEDIATE" and "COMMIT TRANSACTION";
  // any failure rolls back and fails with the step's error.
  async::Task<void> transaction(std::function<void(SqlSession&)> body);

  // Runs any work on the open connection, on the worker.
  template <class Work>
  auto run(Work work) -> async::Task<std::invoke_result_t<Work&, SqlSession&>> {
    return _worker->run([this, work = std::move(work)]() mutable {
      SqlSession session(openedConnection());
      return work(session);
    });
  }

  // Runs work that needs no connection (file copies, syncs to disk) on the
  // worker, off the UI loop; also after closeForRestore.
  template <class Work>
  auto runFileWork(Work work) -> async::Task<std::invoke_result_t<Work&>> {
    return _worker->run(std::move(work));
  }

  // Where the database file is (resolved afresh).
  [[nodiscard]] std::filesystem::path filePath() const {
    return std::filesystem::absolute(_resolvePath());
  }

  // Before the file is replaced by a restore: closes the connection and fails
  // every later statement, so nothing written until the restart can reach
  // (or, through a left-over journal, roll back) the restored file.
  async::Task<void> closeForRestore();

  // The statements the migration ran, for diagnostics and tests.
  [[nodiscard]] const std::vector<std::string>& migrationLog() const { return _migrationLog; }

 private:
  template <class T>
  static async::Task<T> rejected(const std::string& message) {
    async::TaskCompletionSource<T> source;
    source.setException(std::make_exception_ptr(DatabaseError(message)));
    return source.task();
  }

  SQLite::Database& openedConnection();
  void migrate(SqlSession& session);
  bool _indexExists(SqlSession& session, const char* index);
  bool _columnExists(SqlSession& session, const char* table, const char* column);
  void runLogged(SqlSession& session, const std::string& sql);

  PathResolver _resolvePath;
  SqlWallClock _wallClock;
  // Touched only on the worker.
  std::unique_ptr<SQLite::Database> _connection;
  std::exception_ptr _openingError;
  std::vector<std::string> _migrationLog;
  // Declared last: joined first, so no job outlives the state above.
  std::unique_ptr<async::WorkerExecutor> _worker;
};

}  // namespace vimo::db
