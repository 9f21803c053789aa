/*
 * Fills a ReportData from SQLite and keeps the hourly rates. The program's own database and a file
 * opened read-only for the command line both go through readReportData, which reads sessions, then
 * names, then rates. Parts of the schema may be absent, so the rates table and the note columns
 * are looked for before a query names them. Setting a rate replaces its row inside one
 * transaction, and the order of the rows also records which rate was set last.
 */
#include "app/features/reports/data/report_store.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include "app/core/utils/valid_utf8.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {
namespace {

// Made by the first rate set, beside the other tables and without changing
// the file's version: an older program opens the file as before and ignores
// it, and a file nobody set a rate in is not touched at all.
const char* const kCreateRates =
    "CREATE TABLE IF NOT EXISTS \"rates\" (\"target_kind\" TEXT NOT NULL CHECK (\"target_kind\" "
    "IN ('project', 'task')), \"target_id\" INTEGER NOT NULL, \"hundredths_per_hour\" INTEGER "
    "NOT NULL CHECK (\"hundredths_per_hour\" >= 0), \"currency\" TEXT NOT NULL, PRIMARY KEY "
    "(\"target_kind\", \"target_id\"));";

// Asked first because preparing a SELECT on a table that does not exist throws.
bool hasRatesTable(SQLite::Database& connection) {
  SQLite::Statement query(connection,
                          "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'rates';");
  return query.executeStep();
}

// Without the table both rate maps simply stay empty.
void readRates(SQLite::Database& connection, ReportData& data) {
  if (!hasRatesTable(connection)) return;
  SQLite::Statement query(connection,
                          "SELECT target_kind, target_id, hundredths_per_hour, currency FROM "
                          "rates;");
  while (query.executeStep()) {
    const std::string kind = query.getColumn(0).getString();
    HourlyRate rate{query.getColumn(2).getInt64(), query.getColumn(3).getString()};
    // The table's CHECK admits only 'project' and 'task', so whatever is not a task is a project.
    // The two kinds need separate maps because a project and a task can share an id.
    auto& rates = kind == "task" ? data.taskRates : data.projectRates;
    rates[query.getColumn(1).getInt64()] = std::move(rate);
  }
}

// Reads every row whatever the period. Names pass through validUtf8 here, before they reach the
// writers: pango, for one, expects UTF-8.
void readNames(SQLite::Database& connection, ReportData& data) {
  SQLite::Statement projects(connection, "SELECT id, name FROM projects;");
  while (projects.executeStep()) {
    data.projectNames[projects.getColumn(0).getInt64()] =
        validUtf8(projects.getColumn(1).getString());
  }
  SQLite::Statement tasks(connection, "SELECT id, project_id, name FROM tasks;");
  while (tasks.executeStep()) {
    data.tasks[tasks.getColumn(0).getInt64()] = {tasks.getColumn(1).getInt64(),
                                                 validUtf8(tasks.getColumn(2).getString())};
  }
}

// SQLite reads a NULL integer as 0, so without this check a session with no project would seem to
// belong to project 0.
std::optional<std::int64_t> optionalId(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getInt64();
}

bool hasNotes(SQLite::Database& connection) {
  SQLite::Statement columns(connection, "PRAGMA table_info(work_sessions);");
  while (columns.executeStep()) {
    if (columns.getColumn(1).getString() == "note") return true;
  }
  return false;
}

void readSessions(SQLite::Database& connection, const ReportPeriod& period, ReportData& data) {
  // A file from before notes and tags (read, never migrated, by a report
  // from the command line) has none to give.
  const bool notes = hasNotes(connection);
  // A session belongs to the period it started in, with the end excluded: one starting exactly at
  // period.end() falls to the next period, and one that starts just before the end counts whole.
  // Ordering by id as well keeps sessions with equal starts in a fixed order.
  SQLite::Statement query(connection,
                          std::string("SELECT id, started_at, ended_at, active_ms, idle_ms, "
                                      "project_id, task_id") +
                              (notes ? ", note, tags" : "") +
                              " FROM work_sessions WHERE started_at >= ? AND started_at < ? "
                              "ORDER BY started_at, id;");
  query.bind(1, static_cast<std::int64_t>(period.firstDay.millisecondsSinceEpoch()));
  query.bind(2, static_cast<std::int64_t>(period.end().millisecondsSinceEpoch()));
  while (query.executeStep()) {
    WorkSession session;
    session.id = query.getColumn(0).getInt64();
    session.startedAt = LocalDateTime::fromMillisecondsSinceEpoch(query.getColumn(1).getInt64());
    // With no end stored, endedAt stays empty; sessionsIcs then works the end out from the start,
    // active and idle times.
    if (!query.getColumn(2).isNull()) {
      session.endedAt = LocalDateTime::fromMillisecondsSinceEpoch(query.getColumn(2).getInt64());
    }
    session.active = milliseconds(query.getColumn(3).getInt64());
    session.idle = milliseconds(query.getColumn(4).getInt64());
    session.projectId = optionalId(query.getColumn(5));
    session.taskId = optionalId(query.getColumn(6));
    // Columns 7 and 8 are in the result only when the query above asked for them.
    if (notes) {
      session.words = {validUtf8(query.getColumn(7).getString()),
                       tagsFromColumn(query.getColumn(8).getString())};
    }
    data.sessions.push_back(std::move(session));
  }
}

}  // namespace

// Three separate queries and no transaction of its own. A caller that needs them to agree while
// another program writes has to hold one around the call, as readReportDataFromFile does.
ReportData readReportData(SQLite::Database& connection, const ReportPeriod& period) {
  ReportData data;
  readSessions(connection, period, data);
  readNames(connection, data);
  readRates(connection, data);
  return data;
}

ReportData readReportDataFromFile(const std::filesystem::path& file, const ReportPeriod& period) {
  std::error_code error;
  // This overload reports trouble through `error` instead of throwing, and gives false for a
  // missing path, a folder or a failed lookup; all of them end in the same DatabaseError.
  if (!std::filesystem::is_regular_file(file, error)) {
    throw db::DatabaseError("database: no file at " + file.string());
  }
  try {
    // Read-only, and never created: a report must not leave a file behind
    // or change one the running program is writing.
    SQLite::Database connection(file.string(), SQLite::OPEN_READONLY);
    // Waits up to five seconds for a lock held by another connection before the read fails.
    connection.setBusyTimeout(5000);
    // Checked before any table is read, since a newer schema may not fit these queries. An older
    // version is let through, and the lookups for notes and rates deal with what it lacks.
    const int version = connection.execAndGet("PRAGMA user_version;").getInt();
    if (version > db::AppDatabase::kSchemaVersion) {
      throw db::NewerDatabaseError(version, db::AppDatabase::kSchemaVersion);
    }
    // Holds one view of the file across all the queries, so a session cannot name a project added
    // between two of them. It is never committed: nothing was written, and its destructor rolls
    // back before the connection closes.
    SQLite::Transaction snapshot(connection, SQLite::TransactionBehavior::DEFERRED);
    return readReportData(connection, period);
  } catch (const SQLite::Exception& e) {
    throw db::DatabaseError(std::string("database: ") + e.what());
  }
}

// The period is captured by value because this function's argument may be gone when the worker
// runs the lambda.
async::Task<ReportData> ReportStore::load(ReportPeriod period) {
  return _database.run(
      [period](db::SqlSession& session) { return readReportData(session.connection(), period); });
}

// Loads all rates through readRates and picks one, so a missing table and a missing row both come
// out as no rate.
async::Task<std::optional<HourlyRate>> ReportStore::rateOf(RateTarget target) {
  return _database.run([target](db::SqlSession& session) -> std::optional<HourlyRate> {
    ReportData data;
    readRates(session.connection(), data);
    const auto& rates = target.kind == RateTarget::Kind::task ? data.taskRates : data.projectRates;
    const auto found = rates.find(target.id);
    if (found == rates.end()) return std::nullopt;
    return found->second;
  });
}

async::Task<std::string> ReportStore::lastCurrency() {
  return _database.run([](db::SqlSession& session) -> std::string {
    if (!hasRatesTable(session.connection())) return {};
    // The table has an ordinary rowid, and a new row gets one above the highest in use. With rows
    // 1, 2 and 3, setting the first rate again deletes row 1 and adds row 4, which this query then
    // finds. No rows give an empty string.
    SQLite::Statement query(session.connection(),
                            "SELECT currency FROM rates ORDER BY rowid DESC LIMIT 1;");
    return query.executeStep() ? query.getColumn(0).getString() : std::string();
  });
}

// An empty `rate` removes the target's rate. The kind must be spelled as the table's CHECK has it,
// or the insert fails.
async::Task<void> ReportStore::setRate(RateTarget target, std::optional<HourlyRate> rate) {
  const std::string kind = target.kind == RateTarget::Kind::task ? "task" : "project";
  return _database.transaction([kind, id = target.id, rate](db::SqlSession& session) {
    // Comes first because the SELECT below needs the table to exist.
    session.execute(kCreateRates);
    // An unchanged Save writes nothing: the row, and which rate was set
    // last, stay as they were.
    const auto existing = session.select(
        "SELECT hundredths_per_hour, currency FROM rates WHERE target_kind = ? AND target_id = ?;",
        {kind, db::SqlValue(id)});
    // The primary key allows at most one row per kind and id. Saving 4500 in the same currency
    // over a stored 4500 returns here; a changed amount, a changed currency or an empty rate goes
    // on to the delete.
    if (rate && existing.size() == 1 &&
        existing[0].at("hundredths_per_hour") == db::SqlValue(rate->hundredthsPerHour) &&
        existing[0].at("currency") == db::SqlValue(rate->currency))
      return;
    // Deleted and inserted rather than updated: the newest row is the rate
    // set last, whose currency a new rate starts from.
    session.execute("DELETE FROM rates WHERE target_kind = ? AND target_id = ?;",
                    {kind, db::SqlValue(id)});
    if (!rate) return;
    // The old row has to be gone by now, or the primary key would refuse this one. Both steps
    // share the transaction, so a failure here does not lose the old rate.
    session.execute(
        "INSERT INTO rates (target_kind, target_id, hundredths_per_hour, currency) VALUES "
        "(?, ?, ?, ?);",
        {kind, db::SqlValue(id), db::SqlValue(rate->hundredthsPerHour), rate->currency});
  });
}

}  // namespace vimo
