#include "app/database/change_log.h"

#include <SQLiteCpp/Statement.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace vimo::db {
namespace {

// The wall clock in epoch milliseconds, from SQLite's own clock.
const char* const kNowMs = "CAST(ROUND((julianday('now') - 2440587.5) * 86400000.0) AS INTEGER)";

// Which rows changed since sync last looked at them, and their stamps.
// `sync_quiet` holds a row only inside a sync's own transaction, while it
// writes rows it agrees at once: the triggers keep quiet for them. Empty
// otherwise (a crash rolls the row back with the rest), so every other
// write is logged, an older program's too.
const char* const kCreateTables =
    "CREATE TABLE IF NOT EXISTS \"sync_dirty\" (\"kind\" TEXT NOT NULL, \"local_id\" INTEGER "
    "NOT NULL, PRIMARY KEY (\"kind\", \"local_id\")) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS \"sync_quiet\" (\"on\" INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS \"sync_log\" (\"kind\" TEXT NOT NULL, \"local_id\" INTEGER NOT "
    "NULL, \"field\" TEXT NOT NULL, \"wall_ms\" INTEGER NOT NULL, \"counter\" INTEGER NOT NULL, "
    "\"made_ms\" INTEGER NULL, PRIMARY KEY (\"kind\", \"local_id\", \"field\")) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS \"sync_clock\" (\"wall_ms\" INTEGER NOT NULL, \"counter\" "
    "INTEGER NOT NULL, \"every_row_seen\" INTEGER NOT NULL);";

struct Watched {
  const char* table;
  const char* kind;
  // Each field group and the columns it stands for.
  std::vector<std::pair<const char*, std::vector<const char*>>> groups;
};

const std::array<Watched, 3>& watched() {
  static const std::array<Watched, 3> tables{
      Watched{"projects", "project", {{"name", {"name"}}, {"archived", {"archived"}}}},
      Watched{"tasks",
              "task",
              {{"name", {"name"}}, {"archived", {"archived"}}, {"project", {"project_id"}}}},
      Watched{"work_sessions",
              "session",
              {{"times", {"started_at", "ended_at", "active_ms", "idle_ms"}},
               {"target", {"project_id", "task_id"}},
               {"note", {"note"}},
               {"tags", {"tags"}}}},
  };
  return tables;
}

// The clock's next stamp: the wall time when it is ahead of the last stamp,
// otherwise the last one's counter and one; past the counter's end, the next
// millisecond.
std::string tick() {
  const std::string now = kNowMs;
  return "UPDATE \"sync_clock\" SET \"counter\" = CASE WHEN " + now +
         " > \"wall_ms\" THEN 0 WHEN \"counter\" >= 999999999 THEN 0 ELSE \"counter\" + 1 END, "
         "\"wall_ms\" = CASE WHEN " +
         now + " > \"wall_ms\" THEN " + now +
         " WHEN \"counter\" >= 999999999 THEN \"wall_ms\" + 1 ELSE \"wall_ms\" END;";
}

std::string logged(const Watched& table, const char* field, const char* row,
                   const char* madeMs = "NULL") {
  return std::string(
             "INSERT OR REPLACE INTO \"sync_log\" (kind, local_id, field, wall_ms, "
             "counter, made_ms) SELECT '") +
         table.kind + "', " + row + ".id, '" + field + "', wall_ms, counter, " + madeMs +
         " FROM \"sync_clock\"";
}

bool exists(SQLite::Database& connection, const char* type, const std::string& name) {
  SQLite::Statement query(connection, "SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?;");
  query.bind(1, type);
  query.bind(2, name);
  return query.executeStep();
}

bool hasColumn(SQLite::Database& connection, const char* table, const char* column) {
  SQLite::Statement query(connection, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?;");
  query.bind(1, table);
  query.bind(2, column);
  return query.executeStep();
}

// The update trigger logs each group whose columns the table has: a file of
// an older version lacks a session's words until its migration adds them.
bool watchedNow(SQLite::Database& connection, const Watched& table,
                const std::vector<const char*>& columns) {
  for (const char* column : columns) {
    if (!hasColumn(connection, table.table, column)) return false;
  }
  return true;
}

// An update trigger made before a group's columns existed logs nothing of
// them: made again, so that a note edited here is stamped when it is made.
bool updateTriggerCurrent(SQLite::Database& connection, const Watched& table) {
  SQLite::Statement query(connection,
                          "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?;");
  query.bind(1, std::string("sync_log_") + table.table + "_update");
  if (!query.executeStep()) return false;
  const auto sql = query.getColumn(0).getString();
  for (const auto& [group, columns] : table.groups) {
    const bool logs = sql.find(std::string("'") + group + "'") != std::string::npos;
    if (!logs && watchedNow(connection, table, columns)) return false;
  }
  return true;
}

// The triggers of every watched table there is (a file's migration makes
// them all; one that lacks a table logs the others).
std::string triggers(SQLite::Database& connection) {
  std::string sql;
  for (const auto& table : watched()) {
    if (!exists(connection, "table", table.table)) continue;
    const std::string head =
        std::string("CREATE TRIGGER IF NOT EXISTS \"sync_log_") + table.table + "_";
    const std::string quiet = "\" WHEN NOT EXISTS (SELECT 1 FROM \"sync_quiet\") BEGIN ";
    auto dirty = [&](const char* row) {
      return std::string("INSERT OR IGNORE INTO \"sync_dirty\" (kind, local_id) VALUES ('") +
             table.kind + "', " + row + ".id);";
    };
    const std::string mine = std::string(" WHERE kind = '") + table.kind + "' AND local_id = ";
    // Made (or put back): every field is new.
    sql += head + "insert\" AFTER INSERT ON \"" + table.table + quiet + dirty("NEW") + tick() +
           "DELETE FROM \"sync_log\"" + mine + "NEW.id;" + logged(table, "*", "NEW") + "; END;";
    // Edited: each group of fields that changed.
    sql += head + "update\" AFTER UPDATE ON \"" + table.table + quiet + dirty("NEW") + tick();
    for (const auto& [group, columns] : table.groups) {
      if (!watchedNow(connection, table, columns)) continue;
      std::string changed;
      for (const char* column : columns) {
        if (!changed.empty()) changed += " OR ";
        changed += std::string("OLD.\"") + column + "\" IS NOT NEW.\"" + column + "\"";
      }
      sql += logged(table, group, "NEW") + " WHERE " + changed + ";";
    }
    sql += " END;";
    // Deleted: what it was made at names it when it has no global id yet.
    sql += head + "delete\" AFTER DELETE ON \"" + table.table + quiet + dirty("OLD") + tick() +
           "DELETE FROM \"sync_log\"" + mine + "OLD.id;" +
           logged(table, "-", "OLD", "OLD.created_at") + "; END;";
  }
  return sql;
}

bool logged(SQLite::Database& connection) {
  for (const auto& table : watched()) {
    if (exists(connection, "table", table.table) &&
        (!exists(connection, "trigger", std::string("sync_log_") + table.table + "_delete") ||
         !updateTriggerCurrent(connection, table)))
      return false;
  }
  return exists(connection, "table", "sync_clock");
}

}  // namespace

void ensureChangeLog(SQLite::Database& connection) {
  if (logged(connection)) return;
  // A savepoint, not a transaction: this may run inside one.
  connection.exec("SAVEPOINT change_log;");
  try {
    // Rows made before the log began are changes no log names, unless the
    // earlier triggers marked every one since it was last looked at.
    const bool marked = exists(connection, "table", std::string("sync_dirty"));
    const bool fresh = !exists(connection, "table", std::string("sync_clock"));
    connection.exec(kCreateTables);
    for (const auto& table : watched()) {
      for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        connection.exec(std::string("DROP TRIGGER IF EXISTS \"sync_dirty_") + table.table + "_" +
                        event + "\";");
      }
    }
    connection.exec(
        "INSERT INTO \"sync_clock\" (wall_ms, counter, every_row_seen) SELECT 0, 0, 0 WHERE NOT "
        "EXISTS (SELECT 1 FROM \"sync_clock\");");
    bool empty = true;
    for (const auto& table : watched()) {
      if (exists(connection, "table", table.table))
        empty = empty && connection
                                 .execAndGet(std::string("SELECT NOT EXISTS (SELECT 1 FROM \"") +
                                             table.table + "\");")
                                 .getInt() != 0;
    }
    if (fresh && (marked || empty)) markEveryRowSeen(connection);
    for (const auto& table : watched()) {
      if (exists(connection, "table", table.table) && !updateTriggerCurrent(connection, table))
        connection.exec(std::string("DROP TRIGGER IF EXISTS \"sync_log_") + table.table +
                        "_update\";");
    }
    connection.exec(triggers(connection));
    connection.exec("RELEASE change_log;");
  } catch (...) {
    connection.exec("ROLLBACK TO change_log;");
    connection.exec("RELEASE change_log;");
    throw;
  }
}

const char* fieldGroupOf(const std::string& kind, const std::string& field) {
  if (kind == "session") {
    if (field == "started_ms" || field == "ended_ms" || field == "active_ms" || field == "idle_ms")
      return "times";
    if (field == "project" || field == "task") return "target";
    if (field == "note") return "note";
    if (field == "tags") return "tags";
    return "";
  }
  if (field == "name") return "name";
  if (field == "archived") return "archived";
  if (field == "project" && kind == "task") return "project";
  return "";
}

std::vector<std::string> fieldsOf(const std::string& kind) {
  if (kind == "session")
    return {"started_ms", "ended_ms", "active_ms", "idle_ms", "project", "task", "note", "tags"};
  if (kind == "task") return {"name", "archived", "project"};
  return {"name", "archived"};
}

LoggedStamp lastLoggedStamp(SQLite::Database& connection) {
  SQLite::Statement query(connection, "SELECT wall_ms, counter FROM \"sync_clock\";");
  if (!query.executeStep()) return {};
  return LoggedStamp{query.getColumn(0).getInt64(),
                     static_cast<std::uint32_t>(query.getColumn(1).getInt64()), std::nullopt};
}

void advanceLogClock(SQLite::Database& connection, std::int64_t wallMs, std::uint32_t counter) {
  SQLite::Statement update(
      connection,
      "UPDATE \"sync_clock\" SET wall_ms = ?1, counter = ?2 WHERE wall_ms < ?1 OR (wall_ms = ?1 "
      "AND counter < ?2);");
  update.bind(1, wallMs);
  update.bind(2, static_cast<std::int64_t>(counter));
  update.exec();
}

bool everyRowSeen(SQLite::Database& connection) {
  return connection.execAndGet("SELECT every_row_seen FROM \"sync_clock\";").getInt() != 0;
}

void markEveryRowSeen(SQLite::Database& connection) {
  connection.exec("UPDATE \"sync_clock\" SET every_row_seen = 1;");
}

}  // namespace vimo::db
