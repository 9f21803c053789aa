#pragma once

#include <filesystem>
#include <memory>

#include "app/database/app_database.h"

namespace vimo {

class BackupService {
 public:
  explicit BackupService(std::shared_ptr<db::AppDatabase> database) : _database(std::move(database)) {}

  // A complete, consistent copy of the live database ("VACUUM INTO").
  async::Task<void> backupTo(std::filesystem::path path);
  // Replaces the database file with `path`'s content, atomically; the running
  // program stops writing to the database until it restarts.
  async::Task<void> restoreFrom(std::filesystem::path path);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
