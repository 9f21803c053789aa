#pragma once

#include <filesystem>
#include <memory>

namespace vimo {

// An advisory lock on the data folder, held by the one instance that tracks.
// The desktop session already lets only one instance run; this is the second
// line where two could still meet (two login sessions of one user, a shared
// home): the instance that cannot take the lock neither recovers nor tracks.
// The kernel lets go of the lock when the process ends, however it ends.
class DataFolderLock {
 public:
  // Empty when another process holds the lock; throws when the lock file
  // cannot be opened at all.
  static std::unique_ptr<DataFolderLock> tryAcquire(const std::filesystem::path& folder);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  static constexpr const char* kFileName = "instance.lock";

 private:
  explicit DataFolderLock(int fd) : _fd(fd) {}
  int _fd;
};

}  // namespace vimo
