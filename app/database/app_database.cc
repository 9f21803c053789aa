#include "app/database/app_database.h"

#include <cassert>
#include <system_error>

#include "app/core/platform/app_support_directory.h"
#include "app/database/change_log.h"
#include "app/database/sql_fold.h"

namespace vimo::db {
namespace {

const char* const kCreateWorkSessions =
    "CREATE TABLE IF NOT EXISTS \"work_sessions\" (\"id\" INTEGER NOT NULL PRIMARY KEY "
    "AUTOINCREMENT, \"started_at\" INTEGER NOT NULL, \"ended_at\" INTEGER NULL, \"active_ms\" "
    "INTEGER NOT NULL DEFAULT 0, \"idle_ms\" INTEGER NOT NULL DEFAULT 0, \"project_id\" INTEGER "
    "NULL, \"task_id\" INTEGER NULL, \"created_at\" INTEGER NOT NULL, \"note\" TEXT NOT NULL "
    "DEFAULT '', \"tags\" TEXT NOT NULL DEFAULT '');";
const char* const kCreateProjects =
    "CREATE TABLE IF NOT EXISTS \"projects\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"name\" TEXT NOT NULL, \"color\" TEXT NULL, \"archived\" INTEGER NOT NULL DEFAULT 0 CHECK "
    "(\"archived\" IN (0, 1)), \"created_at\" INTEGER NOT NULL);";
const char* const kCreateTasks =
    "CREATE TABLE IF NOT EXISTS \"tasks\" (\"id\" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "
    "\"project_id\" INTEGER NOT NULL, \"name\" TEXT NOT NULL, \"archived\" INTEGER NOT NULL "
    "DEFAULT 0 CHECK (\"archived\" IN (0, 1)), \"created_at\" INTEGER NOT NULL);";
const char* const kAddTaskId = "ALTER TABLE \"work_sessions\" ADD COLUMN \"task_id\" INTEGER NULL;";
// What the time was for, in the session's own row (the tags as a JSON array
// of strings): one place per fact, written with the session.
const char* const kAddNote =
    "ALTER TABLE \"work_sessions\" ADD COLUMN \"note\" TEXT NOT NULL DEFAULT '';";
const char* const kAddTags =
    "ALTER TABLE \"work_sessions\" ADD COLUMN \"tags\" TEXT NOT NULL DEFAULT '';";
// Every read of a period asks for sessions by start time. An index leaves the
// schema version alone: older versions read such a file as before, and
// "VACUUM INTO" keeps it in backups.
const char* const kIndexName = "work_sessions_started_at";
const char* const kCreateStartedAtIndex =
    "CREATE INDEX IF NOT EXISTS \"work_sessions_started_at\" ON \"work_sessions\" "
    "(\"started_at\");";

}  // namespace

AppDatabase::AppDatabase(PathResolver resolvePath, SqlWallClock wallClock)
    : _resolvePath(std::move(resolvePath)),
      _wallClock(std::move(wallClock)),
      _worker(std::make_unique<async::WorkerExecutor>()) {}

// The statements already queued run against a whole database (their checks
// ask the worker which thread they are on) before anything of it goes.
AppDatabase::~AppDatabase() { _worker->finish(); }

std::filesystem::path AppDatabase::defaultPath() {
  const auto folder = appSupportDirectory();
  if (folder.empty()) {
    throw DatabaseError("no folder for the database: neither XDG_DATA_HOME nor HOME is set");
  }
  return folder / kFileName;
}

SQLite::Database& AppDatabase::openedConnection() {
#ifdef VIMO_DEBUG_CHECKS
  assert(_worker->isWorkerThread() && "SQLite must never run on the UI thread");
#endif
  if (_openingError) std::rethrow_exception(_openingError);
  if (_connection) return *_connection;
  try {
    const auto path = std::filesystem::absolute(_resolvePath());
    std::filesystem::create_directories(path.parent_path());
    // The connection lives on the worker thread alone, so SQLite's own lock
    // around every call (a quarter of a long read's time) guards nothing.
    auto connection = std::make_unique<SQLite::Database>(
        path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    // Another reader of the file (a report from the command line, a backup
    // tool, a sync's test reading along) holds it for moments: a write waits
    // for it on this thread instead of failing at once, and the window never
    // waits at all.
    connection->setBusyTimeout(kBusyTimeoutMs);
    if (_wallClock) useWallClock(*connection, _wallClock);
    addFoldFunction(*connection);
    SqlSession session(*connection);
    migrate(session);
    ensureChangeLog(*connection);
    _connection = std::move(connection);
  } catch (const SQLite::Exception& e) {
    _openingError = std::make_exception_ptr(DatabaseError(std::string("database: ") + e.what()));
  } catch (const std::filesystem::filesystem_error& e) {
    _openingError = std::make_exception_ptr(DatabaseError(std::string("database: ") + e.what()));
  } catch (...) {
    _openingError = std::current_exception();
  }
  if (_openingError) std::rethrow_exception(_openingError);
  return *_connection;
}

void AppDatabase::runLogged(SqlSession& session, const std::string& sql) {
  // Logged before it runs, so a failing statement is the last entry in the log.
  _migrationLog.push_back(sql);
  session.execute(sql);
}

void AppDatabase::migrate(SqlSession& session) {
  const auto version = session.connection().execAndGet("PRAGMA user_version;").getInt();
  // Stamping it down would make a newer program migrate again over what it
  // had already added.
  if (version > kSchemaVersion) throw NewerDatabaseError(version, kSchemaVersion);
  if (version == 0) {
    runLogged(session, kCreateWorkSessions);
    runLogged(session, kCreateProjects);
    runLogged(session, kCreateTasks);
  } else if (version != kSchemaVersion) {
    const int from = version;
    if (from < 2) runLogged(session, kCreateProjects);
    if (from < 3) {
      runLogged(session, kCreateTasks);
      if (!_columnExists(session, "work_sessions", "task_id")) runLogged(session, kAddTaskId);
    }
    if (from < 4) {
      if (!_columnExists(session, "work_sessions", "note")) runLogged(session, kAddNote);
      if (!_columnExists(session, "work_sessions", "tags")) runLogged(session, kAddTags);
    }
  }
  if (!_indexExists(session, kIndexName)) runLogged(session, kCreateStartedAtIndex);
  // Written last: a start cut short migrates again, harmlessly, next time.
  if (version != kSchemaVersion) {
    runLogged(session, "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
  }
}

bool AppDatabase::_indexExists(SqlSession& session, const char* index) {
  return !session
              .select("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?;",
                      {std::string(index)})
              .empty();
}

// table_info yields one row per column, with the column's name under "name". An unknown table
// yields no rows and so gives false.
bool AppDatabase::_columnExists(SqlSession& session, const char* table, const char* column) {
  // PRAGMA arguments cannot be bound; the table name is one of our constants.
  for (const auto& row : session.select(std::string("PRAGMA table_info(") + table + ");")) {
    const auto it = row.find("name");
    if (it != row.end() && it->second == SqlValue(std::string(column))) return true;
  }
  return false;
}

async::Task<std::vector<SqlRow>> AppDatabase::customSelect(std::string sql, SqlParams params) {
  // The text and parameters are moved into the closure because it runs later on the worker, when
  // this call's arguments may be gone.
  return run([sql = std::move(sql), params = std::move(params)](SqlSession& session) {
    return session.select(sql, params);
  });
}

async::Task<int> AppDatabase::customStatement(std::string sql, SqlParams params) {
  return run([sql = std::move(sql), params = std::move(params)](SqlSession& session) {
    return session.execute(sql, params);
  });
}

async::Task<std::int64_t> AppDatabase::scalarInt64(std::string sql, SqlParams params) {
  return run([sql = std::move(sql), params = std::move(params)](SqlSession& session) {
    SQLite::Statement statement(session.connection(), sql);
    bindAll(statement, params);
    // Steps just once, so further rows are never read. A NULL needs no check of its own, since
    // SQLite reads it as integer 0.
    if (!statement.executeStep()) return std::int64_t{0};
    return static_cast<std::int64_t>(statement.getColumn(0).getInt64());
  });
}

async::Task<void> AppDatabase::closeForRestore() {
  // Goes straight to the worker: run would first open the database, or fail with an earlier
  // opening error before the connection could be replaced.
  return _worker->run([this] {
    _connection.reset();
    _openingError = std::make_exception_ptr(
        DatabaseError("the database was restored; restart the application to load it"));
  });
}

async::Task<void> AppDatabase::transaction(std::function<void(SqlSession&)> body) {
  return run([body = std::move(body)](SqlSession& session) {
    // IMMEDIATE takes the write lock now, so a lock conflict appears before body has done any
    // work. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    session.execute("BEGIN IMMEDIATE");
    try {
      body(session);
      // Inside the try, since a failed COMMIT can leave the transaction open and it must then be
      // rolled back before the connection's next job.
      session.execute("COMMIT TRANSACTION");
    } catch (...) {
      try {
        session.execute("ROLLBACK TRANSACTION");
      } catch (...) {
        // SQLite may have rolled back already; the step's error is what matters.
      }
      throw;
    }
  });
}

}  // namespace vimo::db
