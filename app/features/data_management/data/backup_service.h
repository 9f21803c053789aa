#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/platform/file_system.h"
#include "app/database/app_database.h"

namespace vimo {

// A file chosen to restore that is no backup of this program's: another
// kind of file, or a database of something else.
class NotABackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How much a restore would replace.
struct DataCounts {
  std::int64_t sessions = 0;
  std::int64_t projects = 0;
  friend bool operator==(const DataCounts&, const DataCounts&) = default;
};

// The data files: backups, restores and exports. Their copies, writes and
// syncs to disk run on the database's worker thread, never on the UI loop: a
// large file or a slow disk must not freeze the window.
// lifetime: data layer, built once by the application graph and kept until
// its database goes; an answer that comes back after that is abandoned.
class BackupService {
 public:
  explicit BackupService(std::shared_ptr<db::AppDatabase> database,
                         std::shared_ptr<FileSystem> fileSystem = nullptr)
      : _database(std::move(database)),
        _fileSystem(fileSystem ? std::move(fileSystem) : std::make_shared<DiskFileSystem>()) {}

  // A complete, consistent copy of the live database ("VACUUM INTO").
  async::Task<void> backupTo(std::filesystem::path path);
  // Throws unless `path` is an SQLite database of this program (the SQLite
  // header and a `work_sessions` table): anything else would empty the
  // program at its next start.
  static void checkRestorable(const std::filesystem::path& path);
  // The same check, on the worker.
  async::Task<void> verifyRestorable(std::filesystem::path path);
  // Replaces the database file with `path`'s content, atomically, once
  // `checkRestorable` accepts it; the running program stops writing to the
  // database until it restarts.
  async::Task<void> restoreFrom(std::filesystem::path path);
  // The live data's sessions and projects (archived ones too).
  async::Task<DataCounts> currentCounts();
  // When `path` was last written (a backup: when it was made), on the
  // worker; nothing when it cannot be told.
  async::Task<std::optional<std::int64_t>> writtenAtSeconds(std::filesystem::path path);
  // A backup of the data as it is, in the data folder's "copies" folder
  // under `name`, before a restore replaces it; returns where it went.
  async::Task<std::filesystem::path> keepCopyBeforeRestore(std::string name);
  // Writes an export whole: a failure leaves whatever file was there before.
  async::Task<void> saveExport(std::filesystem::path path, std::string contents);

 private:
  // Throws when `path` is, or leads to, one of the program's own files, or
  // is a symbolic link (see clashWithOwnFiles).
  void refuseOwnFiles(const std::filesystem::path& path) const;
  // VACUUM INTO a new file readable by the person alone.
  async::Task<void> _copyInto(std::filesystem::path path);
  std::shared_ptr<db::AppDatabase> _database;
  std::shared_ptr<FileSystem> _fileSystem;
};

}  // namespace vimo
