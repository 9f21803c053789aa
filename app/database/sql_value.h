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

// Typed reads by column name. A NOT NULL column that holds NULL is an error.
std::int64_t requireInt(SQLite::Statement& statement, const char* column);
std::optional<std::int64_t> optionalInt(SQLite::Statement& statement, const char* column);
std::string requireText(SQLite::Statement& statement, const char* column);
std::optional<std::string> optionalText(SQLite::Statement& statement, const char* column);
bool requireBool(SQLite::Statement& statement, const char* column);

// A partial row: each column absent, or present with a value (possibly NULL).
struct ColumnValue {
  const char* column;
  SqlValue value;
};
using PresentColumns = std::vector<ColumnValue>;

}  // namespace vimo::db
