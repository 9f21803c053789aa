#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/features/sync/domain/live_record.h"
#include "app/features/sync/domain/sync_file.h"

namespace vimo {

// The shared folder as one device sees it: a folder per device id, each
// holding only files its device wrote. This device writes into its own
// folder alone and never changes or deletes another's file; it reads the
// others'. Nothing read from the folder is ever used as a path.
class SyncFolder {
 public:
  // `deviceId`: letters, digits and '-', at most 64 (see validDeviceId).
  SyncFolder(std::filesystem::path root, std::string deviceId);

  static bool validDeviceId(const std::string& id);
  [[nodiscard]] const std::string& deviceId() const { return _device; }
  [[nodiscard]] const std::filesystem::path& root() const { return _root; }
  // A file a device wrote whole: not a synchronisation tool's temporary
  // file (".syncthing.*.tmp", "~*", "*.part"), nor a hidden one.
  static bool isChangeFileName(const std::string& name);
  // Whether a device's folder holds any of its records: a change file or a
  // live file that says it is that device's (their first line alone is read).
  static bool holdsRecords(const std::filesystem::path& deviceFolder);
  // The files a change file says its records replace (a snapshot's header),
  // its first line alone read; none for any other file.
  static std::vector<std::string> replacedBy(const std::filesystem::path& file);
  // The name of a file written at `stamp` (a stamp made for it: the changes
  // in it keep the stamps they were made at, which may be older than files
  // already there).
  static std::string fileNameFor(const HlcStamp& stamp);
  static constexpr const char* kExtension = ".vvsync";

  // The file that marks a folder as chosen for sync, as Syncthing marks its
  // own: a share that is not mounted leaves a bare, unmarked mount point.
  static constexpr const char* kMarkerName = ".vimo-vimo-folder";
  // Marks `root` when it is chosen; false when it cannot be written.
  static bool mark(const std::filesystem::path& root);

  // Whether the folder is there to be used: a readable folder that carries
  // the marker. A folder this device already wrote into before folders were
  // marked (its own folder in it) is marked then.
  [[nodiscard]] bool available() const;

  // What was found of each file read, by its path: a later read passes over
  // a file it already read whole (the same size and time), and counts again
  // what could not be read of it.
  struct FileMark {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::size_t skippedLines = 0;
    bool unreadable = false;
    bool newer = false;
    // A snapshot's: the files whose records it holds.
    std::vector<std::string> replaces;
    bool operator==(const FileMark&) const = default;
  };
  using ReadMarks = std::map<std::string, FileMark>;

  // Writes a new file of changes into this device's folder under `name`
  // (fileNameFor), visible whole or not at all (written under a hidden
  // temporary name, then renamed). Throws std::runtime_error with the
  // reason. Given `marks`, they learn the file, as read: its changes are the
  // ones given.
  void write(const std::string& name, const std::vector<SyncChange>& changes,
             ReadMarks* marks = nullptr, const std::vector<std::string>& replaces = {});

  struct DeviceData {
    std::string device;
    std::vector<SyncChange> changes;
    std::size_t files = 0;
    // The names of its change files that are its own and readable, in order.
    std::vector<std::string> fileNames;
    // The files its snapshots say they hold the records of.
    std::vector<std::string> replaced;
    std::size_t skippedLines = 0;
    // Files that could not be read or are not ours, and files of a newer
    // format (left alone): what the status line names.
    std::size_t unreadableFiles = 0;
    bool newerFormat = false;
    // What it says of itself (its name, whether it tracks), if it says it readably.
    std::optional<LiveRecord> live;
  };
  // Rewrites this device's live file whole (hidden name, then renamed).
  // Throws std::runtime_error with the reason.
  void writeLive(const LiveRecord& record);
  // Every other device's live file alone: cheap, for a change of it.
  [[nodiscard]] std::vector<LiveRecord> readOthersLive() const;

  // Every other device's changes. A synchronisation tool's temporary files
  // (".syncthing.*.tmp", "~*", "*.part", any hidden name) are passed over;
  // its conflict copies ("*.sync-conflict-*") are read as ordinary data of
  // the device whose folder holds them. Symbolic links are not followed.
  [[nodiscard]] std::vector<DeviceData> readOthers() const;
  // The same, with this device's own files among them.
  // Given `marks`, only the files not read before (or changed since) are
  // read, and `marks` learns them.
  [[nodiscard]] std::vector<DeviceData> readEveryDevice(ReadMarks* marks = nullptr) const;
  // This device's own files alone, every one read whole; given `only`,
  // those of these names.
  [[nodiscard]] DeviceData readOwn(const std::vector<std::string>* only = nullptr) const;
  // Deletes these change files of this device's own folder (never through a
  // link); one already gone is no error. Throws std::runtime_error.
  void removeOwn(const std::vector<std::string>& names);

 private:
  enum class Whose { others, everyone, own };
  [[nodiscard]] std::vector<DeviceData> _read(Whose whose, ReadMarks* marks,
                                              const std::vector<std::string>* only = nullptr) const;
  // Writes `bytes` as `name` in this device's folder, whole or not at all.
  void _writeWhole(const std::string& name, const std::string& bytes);

  std::filesystem::path _root;
  std::string _device;
};

}  // namespace vimo
