#pragma once

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace vimo::db {

// A value as SQLite sees it; monostate is NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;
// A row of a custom select, by column name.
using SqlRow = std::map<std::string, SqlValue>;

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A database file written by a newer version of the program: its schema may
// hold what this one does not know, so it is neither used nor changed.
class NewerDatabaseError : public DatabaseError {
 public:
  NewerDatabaseError(int version, int known)
      : DatabaseError("database: the file is at schema version " + std::to_string(version) +
                      ", newer than this program's " + std::to_string(known) +
                      "; it is left as it is") {}
};

template <class T>
SqlValue toSql(const std::optional<T>& value) {
  return value ? SqlValue(*value) : SqlValue();
}
inline SqlValue toSql(bool value) { return SqlValue(std::int64_t{value ? 1 : 0}); }
inline SqlValue toSql(std::int64_t value) { return SqlValue(value); }
inline SqlValue toSql(std::string value) { return SqlValue(std::move(value)); }

// Every value goes in as a positional parameter, never into the SQL text.
void bindAll(SQLite::Statement& statement, const SqlParams& params);
SqlValue readColumn(const SQLite::Column& column);

// The rows of one statement, read by column name. Each name is looked up once
// per statement (names are the tables' string constants), not once per row:
// reading a year of sessions does thousands of rows.
class RowCursor {
 public:
  explicit RowCursor(SQLite::Statement& statement) : _statement(statement) {}
  SQLite::Column column(const char* name);
  // Whether the statement's result has this column (a query naming its
  // columns may leave some out).
  [[nodiscard]] bool has(const char* name) const;

 private:
  SQLite::Statement& _statement;
  std::vector<std::pair<const char*, int>> _indices;
};

// Typed reads by column name. A NOT NULL column that holds NULL is an error.
std::int64_t requireInt(RowCursor& row, const char* column);
std::optional<std::int64_t> optionalInt(RowCursor& row, const char* column);
std::string requireText(RowCursor& row, const char* column);
std::optional<std::string> optionalText(RowCursor& row, const char* column);
// The column's text, or `absent` when the query left the column out.
std::string textIfSelected(RowCursor& row, const char* column, std::string absent = {});
bool requireBool(RowCursor& row, const char* column);

// A partial row: each column absent, or present with a value (possibly NULL).
struct ColumnValue {
  const char* column;
  SqlValue value;
};
using PresentColumns = std::vector<ColumnValue>;

}  // namespace vimo::db
