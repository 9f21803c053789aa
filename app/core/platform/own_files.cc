#include "app/core/platform/own_files.h"

#include <sys/stat.h>

#include <system_error>

namespace vimo {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `file` is `folder` or lies below it, once both are resolved.
bool isWithin(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ignored;
  const auto resolvedFile = std::filesystem::weakly_canonical(file, ignored);
  const auto resolvedFolder = std::filesystem::weakly_canonical(folder, ignored);
  auto f = resolvedFile.begin();
  for (auto d = resolvedFolder.begin(); d != resolvedFolder.end(); ++d, ++f) {
    if (d->empty()) continue;  // a trailing separator
    if (f == resolvedFile.end() || *f != *d) return false;
  }
  return true;
}

// A hard link, or the folder reached through a bind mount, has another name
// than the data folder's files but is the same file.
bool isAFileOf(const struct stat& output, const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    struct stat info {};
    if (::stat(it->path().c_str(), &info) == 0 && sameFile(info, output)) return true;
  }
  return false;
}

}  // namespace

OwnFileClash clashWithOwnFiles(const std::filesystem::path& file,
                               const std::filesystem::path& dataFolder) {
  struct stat link {};
  if (::lstat(file.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return OwnFileClash::link;
  if (dataFolder.empty()) return OwnFileClash::none;
  struct stat output {};
  if (isWithin(file, dataFolder) ||
      (::stat(file.c_str(), &output) == 0 && isAFileOf(output, dataFolder)))
    return OwnFileClash::programsFile;
  return OwnFileClash::none;
}

}  // namespace vimo
