#pragma once

#include <SQLiteCpp/Database.h>

#include <string>
#include <vector>

#include "app/database/sql_value.h"

namespace vimo::db {

// Statements on an open connection; runs only on the database worker. Inside a
// transaction the steps use this directly, so nothing can come between them.
class SqlSession {
 public:
  explicit SqlSession(SQLite::Database& connection) : _connection(connection) {}

  // Returns the number of changed rows.
  int execute(const std::string& sql, const SqlParams& params = {});
  std::vector<SqlRow> select(const std::string& sql, const SqlParams& params = {});

  template <class Row>
  std::vector<Row> selectRows(const std::string& where, const SqlParams& params,
                              const std::string& orderBy) {
    std::string sql = std::string("SELECT * FROM \"") + Row::kTable + "\"";
    if (!where.empty()) sql += " WHERE " + where;
    if (!orderBy.empty()) sql += " ORDER BY " + orderBy;
    SQLite::Statement statement(_connection, sql);
    bindAll(statement, params);
    std::vector<Row> rows;
    RowCursor cursor(statement);
    while (statement.executeStep()) rows.push_back(Row::read(cursor));
    return rows;
  }

  // Writes the present columns; returns the new row id.
  std::int64_t insert(const char* table, const PresentColumns& columns);
  int update(const char* table, const PresentColumns& columns, const std::string& where,
             const SqlParams& params);
  int deleteWhere(const char* table, const std::string& where, const SqlParams& params);

  SQLite::Database& connection() { return _connection; }

 private:
  SQLite::Database& _connection;
};

}  // namespace vimo::db
