/*
 * Takes an exclusive flock on a file in the data folder and holds it for as long as the returned
 * object lives. The lock belongs to the open descriptor, so the file itself stays behind and its
 * presence means nothing.
 */
#include "app/core/platform/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vimo {

std::unique_ptr<DataFolderLock> DataFolderLock::tryAcquire(const std::filesystem::path& folder) {
  std::error_code ignored;  // a folder that cannot be made fails at the open below
  std::filesystem::create_directories(folder, ignored);
  const auto file = folder / kFileName;
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
  // the lock after this process ends.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + file.string() + ": " + std::strerror(errno));
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, as close may overwrite errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    throw std::runtime_error("cannot lock " + file.string() + ": " + std::strerror(error));
  }
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { close(_fd); }

}  // namespace vimo
