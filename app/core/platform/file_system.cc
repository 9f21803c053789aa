/*
 * Disk operations over POSIX descriptors and the standard library, plus the whole-file replacement
 * built on them. Writing and both kinds of sync go through withDescriptor, which opens, runs one
 * step, closes and turns errno into an exception. Reads and removals don't throw for a file error:
 * a failed read gives nullopt and a failed removal is dropped. replaceFileWhole works through the
 * FileSystem interface alone, and its safety rests on the order of its calls.
 */
#include "app/core/platform/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace vimo {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
  throw std::runtime_error("cannot " + what + " " + file.string() + ": " + std::strerror(error));
}

// Opens, runs `use` on the descriptor, closes; a failure of any part throws.
template <class Use>
void withDescriptor(const std::filesystem::path& file, int flags, const std::string& what,
                    Use use) {
  const int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) fail(what, file, errno);
  const bool ok = use(fd);
  // Saved before close, which may overwrite errno; when both fail, the error of `use` is the one
  // thrown.
  const int useError = errno;
  if (::close(fd) != 0 && ok) fail(what, file, errno);
  if (!ok) fail(what, file, useError);
}

}  // namespace

void DiskFileSystem::createFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot create " + folder.string() + ": " + error.message());
}

void DiskFileSystem::writeAll(const std::filesystem::path& file, const std::string& contents) {
  withDescriptor(file, O_WRONLY | O_CREAT | O_TRUNC, "write", [&](int fd) {
    std::size_t done = 0;
    while (done < contents.size()) {
      const ssize_t written = ::write(fd, contents.data() + done, contents.size() - done);
      // A signal came before any byte was written, so `done` still holds and the same range is
      // tried again.
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      // write may take fewer bytes than asked: with 10 bytes and a first write of 4, the next
      // starts at offset 4 with 6 left.
      done += static_cast<std::size_t>(written);
    }
    return true;
  });
}

void DiskFileSystem::sync(const std::filesystem::path& file) {
  withDescriptor(file, O_RDONLY, "write to disk", [](int fd) { return ::fsync(fd) == 0; });
}

void DiskFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) fail("replace", to, errno);
}

void DiskFileSystem::syncFolder(const std::filesystem::path& folder) {
  withDescriptor(folder, O_RDONLY | O_DIRECTORY, "write to disk",
                 [](int fd) { return ::fsync(fd) == 0; });
}

void DiskFileSystem::remove(const std::filesystem::path& file) noexcept {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

std::optional<std::string> DiskFileSystem::readAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  // An empty file gives an empty string, not nullopt: inserting no characters sets failbit on
  // `buffer`, not badbit on `in`.
  return buffer.str();
}

void replaceFileWhole(FileSystem& fileSystem, const std::filesystem::path& file,
                      const std::string& contents) {
  auto temporary = file;
  // += extends the name itself, settings.json to settings.json.tmp, so both names share one folder
  // and the rename needs no copy between file systems.
  temporary += ".tmp";
  fileSystem.createFolders(file.parent_path());
  try {
    fileSystem.writeAll(temporary, contents);
    // Must come before the rename, or a power cut could leave the final name on contents that
    // never reached the disk.
    fileSystem.sync(temporary);
    fileSystem.rename(temporary, file);
  } catch (...) {
    fileSystem.remove(temporary);
    throw;
  }
  // The new name on disk too; the contents are already safe under one name or
  // the other, so a failure here changes nothing for the reader.
  try {
    fileSystem.syncFolder(file.parent_path());
  } catch (const std::exception&) {
  }
}

}  // namespace vimo
