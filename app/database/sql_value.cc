/*
 * Moves values between C++ and SQLite in both directions. Parameters are bound to a statement
 * before it is stepped; afterwards the typed readers take columns of the current row through a
 * RowCursor, which remembers where each name sits. The required and optional readers share one
 * NULL check, while readColumn converts a column by the type SQLite reports for it.
 */
#include "app/database/sql_value.h"

#include "app/core/utils/valid_utf8.h"

namespace vimo::db {

void bindAll(SQLite::Statement& statement, const SqlParams& params) {
  // SQLite numbers parameters from 1. NULLs take a position too: {7, NULL, "a"} binds to 1, 2 and
  // 3.
  int index = 1;
  for (const auto& param : params) {
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            statement.bind(index);
          } else if constexpr (std::is_same_v<V, std::int64_t>) {
            statement.bind(index, static_cast<int64_t>(v));
          } else {
            statement.bind(index, v);
          }
        },
        param);
    ++index;
  }
}

SqlValue readColumn(const SQLite::Column& column) {
  switch (column.getType()) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(column.getInt64());
    case SQLITE_FLOAT:
      return column.getDouble();
    case SQLITE_TEXT:
      return validUtf8(column.getString());
    // Blob bytes stay as they are, yet come back as the same std::string alternative as text.
    case SQLITE_BLOB:
      return column.getString();
    default:
      return {};
  }
}

SQLite::Column RowCursor::column(const char* name) {
  // Compares pointers, not text, so a name must stay alive and unchanged as long as the cursor.
  // Equal text at another address is just looked up again.
  for (const auto& [known, index] : _indices) {
    if (known == name) return _statement.getColumn(index);
  }
  const int index = _statement.getColumnIndex(name);
  _indices.emplace_back(name, index);
  return _statement.getColumn(index);
}

bool RowCursor::has(const char* name) const {
  for (int i = 0; i < _statement.getColumnCount(); ++i) {
    if (std::string_view(_statement.getColumnName(i)) == name) return true;
  }
  return false;
}

namespace {
SQLite::Column columnOf(RowCursor& row, const char* column, bool required) {
  auto value = row.column(column);
  // Checked before conversion, since SQLite would turn NULL into 0 or empty text.
  if (required && value.isNull()) {
    throw DatabaseError(std::string("column ") + column + " is NULL but must hold a value");
  }
  return value;
}
}  // namespace

std::int64_t requireInt(RowCursor& statement, const char* column) {
  return columnOf(statement, column, true).getInt64();
}

std::optional<std::int64_t> optionalInt(RowCursor& statement, const char* column) {
  auto value = columnOf(statement, column, false);
  if (value.isNull()) return std::nullopt;
  return value.getInt64();
}

std::string requireText(RowCursor& statement, const char* column) {
  return validUtf8(columnOf(statement, column, true).getString());
}

std::optional<std::string> optionalText(RowCursor& statement, const char* column) {
  auto value = columnOf(statement, column, false);
  if (value.isNull()) return std::nullopt;
  return validUtf8(value.getString());
}

bool requireBool(RowCursor& statement, const char* column) {
  return requireInt(statement, column) != 0;
}

std::string textIfSelected(RowCursor& row, const char* column, std::string absent) {
  // Asked first because looking up an unknown column name throws.
  if (!row.has(column)) return absent;
  auto value = row.column(column);
  return value.isNull() ? absent : value.getString();
}

}  // namespace vimo::db
