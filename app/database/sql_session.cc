/*
 * Builds and runs SQL on a connection it borrows. The write methods collect column names and
 * values in one pass, so each question mark lines up with its value, and then go through execute.
 * Table names, column names and the where text enter the SQL as they are; only values are bound.
 */
#include "app/database/sql_session.h"

namespace vimo::db {

// For statements without result rows: exec throws if one comes back.
int SqlSession::execute(const std::string& sql, const SqlParams& params) {
  SQLite::Statement statement(_connection, sql);
  bindAll(statement, params);
  return statement.exec();
}

std::vector<SqlRow> SqlSession::select(const std::string& sql, const SqlParams& params) {
  SQLite::Statement statement(_connection, sql);
  bindAll(statement, params);
  std::vector<SqlRow> rows;
  while (statement.executeStep()) {
    SqlRow row;
    for (int i = 0; i < statement.getColumnCount(); ++i) {
      // Rows are keyed by name, so of two result columns with the same name only the later one
      // remains.
      row[statement.getColumnName(i)] = readColumn(statement.getColumn(i));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::int64_t SqlSession::insert(const char* table, const PresentColumns& columns) {
  std::string names;
  std::string marks;
  SqlParams params;
  for (const auto& c : columns) {
    if (!names.empty()) {
      names += ", ";
      marks += ", ";
    }
    names += std::string("\"") + c.column + "\"";
    marks += "?";
    params.push_back(c.value);
  }
  const std::string sql =
      std::string("INSERT INTO \"") + table + "\" (" + names + ") VALUES (" + marks + ")";
  execute(sql, params);
  return _connection.getLastInsertRowid();
}

int SqlSession::update(const char* table, const PresentColumns& columns, const std::string& where,
                       const SqlParams& whereParams) {
  // An empty SET list would be a syntax error, so nothing to write counts as zero changed rows.
  if (columns.empty()) return 0;
  std::string sets;
  SqlParams params;
  for (const auto& c : columns) {
    if (!sets.empty()) sets += ", ";
    sets += std::string("\"") + c.column + "\" = ?";
    params.push_back(c.value);
  }
  // The where marks come after the SET marks in the text, so their values must follow too.
  params.insert(params.end(), whereParams.begin(), whereParams.end());
  return execute(std::string("UPDATE \"") + table + "\" SET " + sets + " WHERE " + where, params);
}

int SqlSession::deleteWhere(const char* table, const std::string& where, const SqlParams& params) {
  return execute(std::string("DELETE FROM \"") + table + "\" WHERE " + where, params);
}

}  // namespace vimo::db
