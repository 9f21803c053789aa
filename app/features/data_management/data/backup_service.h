#pragma once

#include <filesystem>
#include <memory>

#include "app/database/app_database.h"

namespace vimo {

class BackupService {
 public:
  explicit BackupService(std::shared_ptr<db::AppDatabase> database)
      : _database(std::move(database)) {}

  // A complete, consistent copy of the live database ("VACUUM INTO").
  async::Task<void> backupTo(std::filesystem::path path);
  // Throws unless `path` is an SQLite database of this program (the SQLite
  // header and a `work_sessions` table): anything else would empty the
  // program at its next start.
  static void checkRestorable(const std::filesystem::path& path);
  // Replaces the database file with `path`'s content, atomically, once
  // `checkRestorable` accepts it; the running program stops writing to the
  // database until it restarts.
  async::Task<void> restoreFrom(std::filesystem::path path);

 private:
  std::shared_ptr<db::AppDatabase> _database;
};

}  // namespace vimo
