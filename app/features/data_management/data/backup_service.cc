#include "app/features/data_management/data/backup_service.h"

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vimo {

async::Task<void> BackupService::backupTo(std::filesystem::path path) {
  std::error_code same;
  // Backing up onto the live file would first delete the database itself.
  if (std::filesystem::equivalent(path, _database->filePath(), same)) {
    throw std::runtime_error("the backup cannot replace the live database");
  }
  std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
  std::filesystem::remove(path);
  co_await _database->customStatement("VACUUM INTO ?", {path.string()});
}

void BackupService::checkRestorable(const std::filesystem::path& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
  std::array<char, sizeof(kHeader)> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(header.data(), header.size()) ||
      std::memcmp(header.data(), kHeader, sizeof(kHeader)) != 0) {
    throw std::runtime_error(path.string() + " is not an SQLite database");
  }
  try {
    const SQLite::Database candidate(path.string(), SQLite::OPEN_READONLY);
    if (!candidate.tableExists("work_sessions")) {
      throw std::runtime_error(path.string() + " holds no work sessions");
    }
  } catch (const SQLite::Exception& e) {
    throw std::runtime_error(path.string() + " cannot be read as a database: " + e.what());
  }
}

async::Task<void> BackupService::restoreFrom(std::filesystem::path path) {
  checkRestorable(path);
  const auto target = _database->filePath();
  std::error_code same;
  // Restoring the live file onto itself has nothing to do, and must not harm it.
  if (std::filesystem::equivalent(path, target, same)) co_return;
  // Copy beside the database first: a copy that fails midway leaves the
  // database untouched, and the rename replaces it in one step.
  std::filesystem::create_directories(target.parent_path());
  auto temporary = target;
  temporary += ".restore";
  std::filesystem::copy_file(path, temporary, std::filesystem::copy_options::overwrite_existing);
  // On disk before it replaces the database: a power cut must not leave half.
  const int fd = ::open(temporary.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    if (fd >= 0) ::close(fd);
    std::filesystem::remove(temporary);
    throw std::runtime_error("cannot write the restored database to disk");
  }
  ::close(fd);
  co_await _database->closeForRestore();
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    auto leftover = target;
    leftover += suffix;
    std::filesystem::remove(leftover);
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace vimo
