#include "app/features/data_management/data/backup_service.h"

namespace vimo {

async::Task<void> BackupService::backupTo(std::filesystem::path path) {
  std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
  std::filesystem::remove(path);
  co_await _database->customStatement("VACUUM INTO ?", {path.string()});
}

async::Task<void> BackupService::restoreFrom(std::filesystem::path path) {
  const auto target = _database->filePath();
  std::error_code same;
  // Restoring the live file onto itself has nothing to do, and must not harm it.
  if (std::filesystem::equivalent(path, target, same)) co_return;
  // Copy beside the database first: a copy that fails midway leaves the
  // database untouched, and the rename replaces it in one step.
  auto temporary = target;
  temporary += ".restore";
  std::filesystem::copy_file(path, temporary, std::filesystem::copy_options::overwrite_existing);
  co_await _database->closeForRestore();
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    auto leftover = target;
    leftover += suffix;
    std::filesystem::remove(leftover);
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace vimo
