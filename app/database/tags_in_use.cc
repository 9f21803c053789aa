#include "app/database/tags_in_use.h"

#include <SQLiteCpp/Statement.h>

#include "app/core/utils/valid_utf8.h"

namespace vimo::db {

std::vector<std::string> storedTagSpellings(SQLite::Database& connection) {
  // json_valid first: a column damaged by hand loses its tags, never the
  // whole list.
  SQLite::Statement query(
      connection,
      "SELECT DISTINCT t.value FROM work_sessions s, json_each(CASE WHEN json_valid(s.tags) "
      "THEN s.tags ELSE '[]' END) t WHERE s.tags != '' AND t.type = 'text';");
  std::vector<std::string> spellings;
  while (query.executeStep()) spellings.push_back(validUtf8(query.getColumn(0).getString()));
  return spellings;
}

}  // namespace vimo::db
