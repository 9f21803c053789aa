#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <map>
#include <memory>
#include <optional>

namespace vimo {

// One value bound at a statement's position as the sync tables store it:
// flags as 0 or 1, an absent value as NULL.
template <class Value>
void bindValue(SQLite::Statement& statement, int index, const Value& value) {
  statement.bind(index, value);
}
inline void bindValue(SQLite::Statement& statement, int index, bool value) {
  statement.bind(index, value ? 1 : 0);
}
template <class Value>
void bindValue(SQLite::Statement& statement, int index, const std::optional<Value>& value) {
  if (value) {
    bindValue(statement, index, *value);
  } else {
    statement.bind(index);
  }
}

// Statements prepared once and reset for reuse: a first sync goes through
// each of them once per row of ten years.
class StatementCache {
 public:
  explicit StatementCache(SQLite::Database& connection) : _connection(connection) {}

  SQLite::Statement& prepared(const char* sql) {
    auto& statement = _statements[sql];
    if (!statement) {
      statement = std::make_unique<SQLite::Statement>(_connection, sql);
    } else {
      statement->reset();
      statement->clearBindings();
    }
    return *statement;
  }
  // The prepared statement with `values` bound in order.
  template <class... Values>
  SQLite::Statement& bound(const char* sql, const Values&... values) {
    auto& statement = prepared(sql);
    int index = 0;
    (bindValue(statement, ++index, values), ...);
    return statement;
  }

 private:
  SQLite::Database& _connection;
  std::map<const char*, std::unique_ptr<SQLite::Statement>> _statements;
};

}  // namespace vimo
