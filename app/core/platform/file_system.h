#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vimo {

// The few file operations a whole-file replacement is made of. Each throws
// std::runtime_error naming the file when it fails. Behind an interface so
// that tests can fail or cut short any one of them, as a full disk, a
// read-only folder or a crash would.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual void createFolders(const std::filesystem::path& folder) = 0;
  // Creates or truncates `file` and writes `contents` into it.
  virtual void writeAll(const std::filesystem::path& file, const std::string& contents) = 0;
  // Returns once the file's contents are on disk.
  virtual void sync(const std::filesystem::path& file) = 0;
  virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Returns once the folder's entries (a rename into it) are on disk.
  virtual void syncFolder(const std::filesystem::path& folder) = 0;
  // Nothing when the file does not exist.
  virtual void remove(const std::filesystem::path& file) noexcept = 0;
  // The file's whole contents; nothing when it does not exist or cannot be read.
  [[nodiscard]] virtual std::optional<std::string> readAll(const std::filesystem::path& file) = 0;
};

// The local disk, through POSIX calls.
class DiskFileSystem final : public FileSystem {
 public:
  void createFolders(const std::filesystem::path& folder) override;
  void writeAll(const std::filesystem::path& file, const std::string& contents) override;
  void sync(const std::filesystem::path& file) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void syncFolder(const std::filesystem::path& folder) override;
  void remove(const std::filesystem::path& file) noexcept override;
  [[nodiscard]] std::optional<std::string> readAll(const std::filesystem::path& file) override;
};

// Replaces `file` whole: the new contents go to a temporary file beside it,
// reach the disk, and only then take the file's name, so a crash or a power
// cut leaves the old contents or the new, never part of either. The
// temporary file is removed when a step fails.
void replaceFileWhole(FileSystem& fileSystem, const std::filesystem::path& file,
                      const std::string& contents);

}  // namespace vimo
