#pragma once

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/async/run_until_complete.h"
#include "app/database/app_database.h"
#include "tests/support/temp_home.h"

namespace vimo::testing {

// A real database file in a temporary folder, opened by the real worker.
class DatabaseFixture : public ::testing::Test {
 protected:
  std::filesystem::path dbPath() const { return home.root() / "db" / "vimovimo.sqlite"; }

  std::shared_ptr<db::AppDatabase> openDatabase() {
    auto path = dbPath();
    return std::make_shared<db::AppDatabase>([path] { return path; });
  }

  // Direct access from the test thread, for building legacy files and checking
  // what landed on disk, independently of the code under test.
  std::unique_ptr<SQLite::Database> raw() {
    std::filesystem::create_directories(dbPath().parent_path());
    return std::make_unique<SQLite::Database>(dbPath().string(),
                                              SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  }

  std::vector<std::string> columnsOf(const std::string& table) {
    auto connection = raw();
    SQLite::Statement statement(*connection, "PRAGMA table_info(" + table + ")");
    std::vector<std::string> names;
    while (statement.executeStep()) names.push_back(statement.getColumn("name").getString());
    return names;
  }

  std::vector<std::string> tables() {
    auto connection = raw();
    SQLite::Statement statement(
        *connection,
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "ORDER BY rowid");
    std::vector<std::string> names;
    while (statement.executeStep()) names.push_back(statement.getColumn(0).getString());
    return names;
  }

  int userVersion() { return raw()->execAndGet("PRAGMA user_version").getInt(); }

  template <class T>
  T await(const async::Task<T>& task) {
    return async::runUntilComplete(task);
  }

  TempHome home;
};

}  // namespace vimo::testing
