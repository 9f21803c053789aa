#include "app/features/data_management/data/backup_service.h"

#include <SQLiteCpp/Database.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/core/platform/own_files.h"

namespace vimo {

void BackupService::refuseOwnFiles(const std::filesystem::path& path) const {
  if (clashWithOwnFiles(path, _database->filePath().parent_path()) != OwnFileClash::none) {
    throw std::runtime_error(path.string() + " is one of the program's own files, or a link");
  }
}

async::Task<DataCounts> BackupService::currentCounts() {
  DataCounts counts;
  counts.sessions = co_await _database->scalarInt64("SELECT COUNT(*) FROM work_sessions");
  counts.projects = co_await _database->scalarInt64("SELECT COUNT(*) FROM projects");
  co_return counts;
}

async::Task<std::optional<std::int64_t>> BackupService::writtenAtSeconds(
    std::filesystem::path path) {
  return _database->runFileWork([path]() -> std::optional<std::int64_t> {
    struct stat about {};
    if (::stat(path.c_str(), &about) != 0) return std::nullopt;
    return static_cast<std::int64_t>(about.st_mtime);
  });
}

async::Task<std::filesystem::path> BackupService::keepCopyBeforeRestore(std::string name) {
  // Beside the database, where the person's data already is, never among
  // the files a restore replaces.
  const auto live = _database->filePath();
  const auto copy = live.parent_path() / "copies" / name;
  bool vacuumed = false;
  try {
    co_await _copyInto(copy);
    vacuumed = true;
  } catch (...) {
  }
  if (!vacuumed) {
    // Closed by a restore not yet followed by a restart: the file is whole
    // and nothing writes to it, so a plain copy of it is the data.
    co_await _database->runFileWork([live, copy] {
      std::filesystem::remove(copy);
      const int fd =
          ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) throw std::system_error(errno, std::generic_category(), copy.string());
      ::close(fd);
      std::filesystem::copy_file(live, copy, std::filesystem::copy_options::overwrite_existing);
    });
  }
  co_return copy;
}

async::Task<void> BackupService::backupTo(std::filesystem::path path) {
  // Backing up onto the live file would first delete the database itself;
  // onto the settings, the settings.
  refuseOwnFiles(path);
  return _copyInto(std::move(path));
}

async::Task<void> BackupService::_copyInto(std::filesystem::path path) {
  std::filesystem::create_directories(std::filesystem::absolute(path).parent_path());
  std::filesystem::remove(path);
  // Made empty and readable by the person alone before SQLite fills it: the
  // copy holds the whole history, and SQLite would make it readable by all.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), path.string());
  ::close(fd);
  co_await _database->customStatement("VACUUM INTO ?", {path.string()});
}

void BackupService::checkRestorable(const std::filesystem::path& path) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its terminating NUL: 16 bytes
  std::array<char, sizeof(kHeader)> header{};
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error(path.string() + " cannot be read");
  if (!in.read(header.data(), header.size()) ||
      std::memcmp(header.data(), kHeader, sizeof(kHeader)) != 0) {
    throw NotABackupError(path.string() + " is not an SQLite database");
  }
  try {
    SQLite::Database candidate(path.string(), SQLite::OPEN_READONLY);
    if (!candidate.tableExists("work_sessions")) {
      throw NotABackupError(path.string() + " holds no work sessions");
    }
    const int version = candidate.execAndGet("PRAGMA user_version;").getInt();
    if (version > db::AppDatabase::kSchemaVersion) {
      throw db::NewerDatabaseError(version, db::AppDatabase::kSchemaVersion);
    }
  } catch (const SQLite::Exception& e) {
    // Damaged, or not ours: it is not a backup this program can take.
    throw std::runtime_error(path.string() + " cannot be read as a database: " + e.what());
  }
}

async::Task<void> BackupService::verifyRestorable(std::filesystem::path path) {
  co_await _database->runFileWork([path] { checkRestorable(path); });
}

async::Task<void> BackupService::restoreFrom(std::filesystem::path path) {
  const auto target = _database->filePath();
  auto temporary = target;
  temporary += ".restore";
  // Copied beside the database first, and on disk before it replaces it: a
  // copy that fails midway leaves the database untouched, a power cut after
  // the rename leaves the whole new file, and the rename is one step.
  const bool copied =
      co_await _database->runFileWork([path, target, temporary, fileSystem = _fileSystem] {
        checkRestorable(path);
        std::error_code same;
        // Restoring the live file onto itself has nothing to do, and must not harm it.
        if (std::filesystem::equivalent(path, target, same)) return false;
        fileSystem->createFolders(target.parent_path());
        try {
          std::filesystem::copy_file(path, temporary,
                                     std::filesystem::copy_options::overwrite_existing);
          fileSystem->sync(temporary);
        } catch (...) {
          fileSystem->remove(temporary);
          throw;
        }
        return true;
      });
  if (!copied) co_return;
  co_await _database->closeForRestore();
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    auto leftover = target;
    leftover += suffix;
    std::filesystem::remove(leftover);
  }
  std::filesystem::rename(temporary, target);
}

async::Task<void> BackupService::saveExport(std::filesystem::path path, std::string contents) {
  // An export chosen onto the database replaced it with the text.
  refuseOwnFiles(path);
  co_await _database->runFileWork([path, contents = std::move(contents), fileSystem = _fileSystem] {
    replaceFileWhole(*fileSystem, path, contents);
  });
}

}  // namespace vimo
