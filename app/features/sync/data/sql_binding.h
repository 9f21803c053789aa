#pragma once

#include <SQLiteCpp/Statement.h>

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

}  // namespace vimo
