/*
 * Reads and writes a shared folder in which each device has a subfolder named by its id. Writing
 * checks that the folder is available, makes the device's own subfolder and passes the encoded
 * bytes to _writeWhole, which puts them in place by a rename. Reading change files goes through
 * _read, which visits the device folders and gathers a DeviceData for each; ReadMarks, held by the
 * caller, let it pass over files whose size and time have not changed. Failed writes throw, while
 * a change file that cannot be decoded is counted and the others are still read.
 */
#include "app/features/sync/data/sync_folder.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace vimo {
namespace {

// A file larger than this is not a change file (ten years of changes write a
// few megabytes): it is counted as unreadable, not read into memory.
constexpr std::uintmax_t kLargestFile = 256ull * 1024 * 1024;

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool SyncFolder::isChangeFileName(const std::string& name) {
  // Refusing a leading dot also covers the hidden name a file has in _writeWhole until it is
  // renamed.
  if (name.empty() || name.front() == '.' || name.front() == '~') return false;
  if (endsWith(name, ".tmp") || endsWith(name, ".part")) return false;
  return endsWith(name, kExtension);
}

std::string SyncFolder::fileNameFor(const HlcStamp& stamp) {
  // A stamp with wallMs 5000 and counter 2 gives changes-5000-2 followed by the extension.
  return "changes-" + std::to_string(stamp.wallMs) + "-" + std::to_string(stamp.counter) +
         kExtension;
}

std::vector<std::string> SyncFolder::replacedBy(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status looks at the entry itself, so a link is refused even when it leads to a regular
  // file. A missing file gives an empty list as well.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) return {};
  std::ifstream in(file, std::ios::binary);
  std::string header;
  std::getline(in, header);
  // The header alone: a snapshot's list of the files it replaces is short.
  return decodeSyncFile(header).replaces;
}

// Reads first lines of change files and stops at the first file that belongs to the device the
// folder is named after. The status test turns away foreign files alone, so one in a newer format
// can count too.
bool SyncFolder::holdsRecords(const std::filesystem::path& deviceFolder) {
  const auto device = deviceFolder.filename().string();
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(deviceFolder, error)) {
    const auto name = file.path().filename().string();
    const bool change = isChangeFileName(name);
    if ((!change && name != LiveRecord::kFileName) ||
        !std::filesystem::is_regular_file(file.symlink_status(error)))
      continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::string first;
    std::getline(in, first);
    if (change) {
      const auto header = decodeSyncFile(first + "\n");
      if (header.status != DecodedSyncFile::Status::foreign && header.device == device) return true;
    } else if (decodeLiveRecord(first, device)) {
      return true;
    }
  }
  return false;
}

SyncFolder::SyncFolder(std::filesystem::path root, std::string deviceId)
    : _root(std::move(root)), _device(std::move(deviceId)) {
  if (!validDeviceId(_device)) throw std::invalid_argument("not a device id: " + _device);
}

bool SyncFolder::validDeviceId(const std::string& id) {
  // The id becomes a folder name under the root. With 1 to 64 ASCII letters, digits or dashes, and
  // so no dot or slash, an id such as ".." cannot lead out of it.
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool SyncFolder::mark(const std::filesystem::path& root) {
  const int fd = ::open((root / kMarkerName).c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // O_EXCL makes the file only if nothing has that name. Finding one there means the folder is
  // marked already, which counts as success.
  if (fd < 0) return errno == EEXIST;
  static constexpr char kText[] =
      "This folder keeps Vimo-vimo's history in step between devices.\n";
  const bool written = ::write(fd, kText, sizeof kText - 1) == sizeof kText - 1;
  // close comes first in the test, so the descriptor is released even after a failed write.
  return ::close(fd) == 0 && written;
}

bool SyncFolder::available() const {
  std::error_code error;
  const auto status = std::filesystem::status(_root, error);
  if (error || !std::filesystem::is_directory(status)) return false;
  // A folder can exist and still refuse to be listed; opening it finds that out.
  std::filesystem::directory_iterator probe(_root, error);
  if (error) return false;
  if (std::filesystem::exists(std::filesystem::symlink_status(_root / kMarkerName, error)))
    return true;
  // Chosen before folders were marked: a device has written into it. A bare
  // mount point holds no device's folder.
  for (const auto& entry : std::filesystem::directory_iterator(_root, error)) {
    // Although the method is const, this writes the marker once a real folder with a valid device
    // name turns up, so later calls stop at the check above. A folder that cannot be marked counts
    // as not available.
    if (validDeviceId(entry.path().filename().string()) &&
        std::filesystem::is_directory(entry.symlink_status(error)))
      return mark(_root);
  }
  return false;
}

void SyncFolder::write(const std::string& name, const std::vector<SyncChange>& changes,
                       ReadMarks* marks, const std::vector<std::string>& replaces) {
  // Without changes nothing is written, even if `replaces` holds names.
  if (changes.empty()) return;
  // Never made here: an unmounted folder's mount point would otherwise fill
  // on the local disk and look synchronised.
  if (!available()) throw std::runtime_error(_root.string() + ": the folder is not available");
  std::error_code error;
  const auto folder = _root / _device;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error(folder.string() + ": " + error.message());
  _writeWhole(name, encodeSyncFile(_device, changes, replaces));
  if (marks == nullptr) return;
  const auto path = _root / _device / name;
  FileMark mark;
  // Noting size and time here lets a later readEveryDevice with the same marks pass over what this
  // device has just written. `replaces` goes in too, as _read reports it from the mark. If a
  // lookup fails no mark is stored, and the file is read like any other.
  mark.size = std::filesystem::file_size(path, error);
  if (!error)
    mark.modifiedNs = std::filesystem::last_write_time(path, error).time_since_epoch().count();
  mark.replaces = replaces;
  if (!error) marks->insert_or_assign(path.string(), mark);
}

void SyncFolder::writeLive(const LiveRecord& record) {
  if (!available()) throw std::runtime_error(_root.string() + ": the folder is not available");
  std::error_code error;
  std::filesystem::create_directories(_root / _device, error);
  if (error) throw std::runtime_error((_root / _device).string() + ": " + error.message());
  _writeWhole(LiveRecord::kFileName, encodeLiveRecord(record));
}

void SyncFolder::_writeWhole(const std::string& name, const std::string& bytes) {
  const auto folder = _root / _device;
  auto failed = [](const std::filesystem::path& path) {
    return std::runtime_error(path.string() + ": " + g_strerror(errno));
  };
  // The device's own folder, opened once and never through a link: a link
  // planted in its place (or the folder swapped for one while this writes)
  // would send the file anywhere the person can write.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    if (errno == ELOOP || errno == ENOTDIR)
      throw std::runtime_error(folder.string() + ": not a folder of its own (a link?)");
    throw failed(folder);
  }
  // Closes the folder on every way out, throws included. The calls below work relative to this
  // descriptor, so they stay in the folder opened here even if its path comes to mean another one.
  struct CloseFolder {
    int fd;
    ~CloseFolder() { ::close(fd); }
  } closeFolder{dir};
  // Written under a hidden name of its own beside it and renamed: readers,
  // and the synchronisation tool, see the file whole or not at all. The
  // name is new each time and made only if nothing has it (a link of the
  // same name is not followed): two programs with one device id never
  // write into each other's file.
  gchar* unique = g_uuid_string_random();
  // For a file named N and a UUID starting with 1b4e28ba, this is .N.1b4e28ba.part.
  const std::string hidden = "." + name + "." + std::string(unique, 8) + ".part";
  g_free(unique);
  const int fd =
      ::openat(dir, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw failed(folder / hidden);
  const char* at = bytes.data();
  std::size_t left = bytes.size();
  int problem = 0;
  while (left > 0 && problem == 0) {
    // write may take only part of the bytes: with 100 left and 60 written, the next turn starts 60
    // further on with 40 left. An interrupted call is tried again, and one that writes nothing is
    // reported as a full disk, so the loop cannot spin.
    const auto n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      problem = n < 0 ? errno : ENOSPC;
      break;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  // A full disk may only say so when the pages reach it.
  if (problem == 0 && ::fsync(fd) != 0) problem = errno;
  // The descriptor is closed whatever happened, and the first problem met is the one kept.
  if (::close(fd) != 0 && problem == 0) problem = errno;
  if (problem != 0) {
    ::unlinkat(dir, hidden.c_str(), 0);
    // unlinkat may change errno, which `failed` reads for its message.
    errno = problem;
    throw failed(folder / name);
  }
  // Reached only once the bytes are written, synced and closed. The rename replaces a file of the
  // same name in one step.
  if (::renameat(dir, hidden.c_str(), dir, name.c_str()) != 0) {
    const int renameErrno = errno;
    ::unlinkat(dir, hidden.c_str(), 0);
    errno = renameErrno;
    throw failed(folder / name);
  }
}

namespace {

// A live file is a few hundred bytes; anything larger is not one.
constexpr std::uintmax_t kLargestLiveFile = 64 * 1024;

// A record that is missing, linked, too large or refused by the decoder comes back as no record,
// not as an error.
std::optional<LiveRecord> readLive(const std::filesystem::path& folder, const std::string& device) {
  const auto path = folder / LiveRecord::kFileName;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kLargestLiveFile) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodeLiveRecord(bytes, device);
}

}  // namespace

// Reads the live records alone, without opening a change file. Folders without a usable record are
// left out, and a root that cannot be opened gives an empty result.
std::vector<LiveRecord> SyncFolder::readOthersLive() const {
  std::vector<LiveRecord> records;
  std::error_code error;
  std::filesystem::directory_iterator folders(_root, error);
  if (error) return records;
  for (const auto& entry : folders) {
    const auto device = entry.path().filename().string();
    if (device == _device || !validDeviceId(device)) continue;
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    if (auto live = readLive(entry.path(), device)) records.push_back(std::move(*live));
  }
  std::sort(records.begin(), records.end(),
            [](const LiveRecord& a, const LiveRecord& b) { return a.device < b.device; });
  return records;
}

std::vector<SyncFolder::DeviceData> SyncFolder::readOthers() const {
  return _read(Whose::others, nullptr);
}

std::vector<SyncFolder::DeviceData> SyncFolder::readEveryDevice(ReadMarks* marks) const {
  return _read(Whose::everyone, marks);
}

// A device with no folder yet still gets an answer: its id and no files. `only` limits the reading
// to the names it lists; null means all of them.
SyncFolder::DeviceData SyncFolder::readOwn(const std::vector<std::string>* only) const {
  auto own = _read(Whose::own, nullptr, only);
  if (!own.empty()) return std::move(own.front());
  DeviceData none;
  none.device = _device;
  return none;
}

void SyncFolder::removeOwn(const std::vector<std::string>& names) {
  const auto folder = _root / _device;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) {
    // No folder means nothing to remove. A file already gone is passed over below as well, so a
    // removal cut short can be run again with the same names.
    if (errno == ENOENT) return;
    throw std::runtime_error(folder.string() + ": " + g_strerror(errno));
  }
  struct CloseFolder {
    int fd;
    ~CloseFolder() { ::close(fd); }
  } closeFolder{dir};
  for (const auto& name : names) {
    if (!isChangeFileName(name)) continue;
    if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT)
      throw std::runtime_error((folder / name).string() + ": " + g_strerror(errno));
  }
}

std::vector<SyncFolder::DeviceData> SyncFolder::_read(Whose whose, ReadMarks* marks,
                                                      const std::vector<std::string>* only) const {
  std::vector<DeviceData> devices;
  std::error_code error;
  std::filesystem::directory_iterator folders(_root, error);
  if (error) return devices;
  for (const auto& entry : folders) {
    const auto device = entry.path().filename().string();
    // For `others` the device's own folder is skipped, for `own` each folder but that one;
    // `everyone` lets both through.
    if ((device == _device) != (whose == Whose::own) && whose != Whose::everyone) continue;
    if (!validDeviceId(device)) continue;
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    DeviceData data;
    data.device = device;
    if (device != _device) data.live = readLive(entry.path(), device);
    std::vector<std::filesystem::path> files;
    // The error code covers only opening the folder; moving on to the next entry can throw. Files
    // gathered before that are still read.
    try {
      for (const auto& file : std::filesystem::directory_iterator(entry.path(), error)) {
        const auto name = file.path().filename().string();
        if (!isChangeFileName(name) || file.is_symlink(error) || !file.is_regular_file(error))
          continue;
        if (only != nullptr && std::find(only->begin(), only->end(), name) == only->end()) continue;
        files.push_back(file.path());
      }
    } catch (const std::filesystem::filesystem_error& e) {
      // A folder that vanishes or turns unreadable while it is listed.
      g_printerr("vimo: sync: %s\n", e.what());
      ++data.unreadableFiles;
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      ++data.files;
      FileMark mark;
      // Size and time are taken before the content, so a file rewritten during the read normally
      // leaves an outdated mark and is read again next time.
      mark.size = std::filesystem::file_size(path, error);
      if (!error) {
        const auto modified = std::filesystem::last_write_time(path, error);
        if (!error) mark.modifiedNs = modified.time_since_epoch().count();
      }
      if (marks != nullptr && !error) {
        const auto known = marks->find(path.string());
        if (known != marks->end() && known->second.size == mark.size &&
            known->second.modifiedNs == mark.modifiedNs) {
          // Read before, whole: its changes are known; what could not be read
          // of it still counts.
          data.skippedLines += known->second.skippedLines;
          if (known->second.unreadable) ++data.unreadableFiles;
          if (known->second.newer) data.newerFormat = true;
          if (!known->second.unreadable && !known->second.newer)
            data.fileNames.push_back(path.filename().string());
          data.replaced.insert(data.replaced.end(), known->second.replaces.begin(),
                               known->second.replaces.end());
          continue;
        }
      }
      // Stores `mark` as it stands at the call, so its fields have to be set first. After a failed
      // lookup nothing is stored, and the next pass tries the file again.
      auto remember = [&] {
        if (marks != nullptr && !error) marks->insert_or_assign(path.string(), mark);
      };
      // A file over the limit is remembered, so later passes count it from its mark until its size
      // or time changes.
      if (error || mark.size > kLargestFile) {
        ++data.unreadableFiles;
        mark.unreadable = true;
        remember();
        continue;
      }
      std::ifstream in(path, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      auto decoded = decodeSyncFile(bytes);
      if (decoded.status == DecodedSyncFile::Status::newer) {
        data.newerFormat = true;
        mark.newer = true;
        remember();
        continue;
      }
      // A file must be of the device whose folder holds it.
      if (decoded.status != DecodedSyncFile::Status::ok || decoded.device != device) {
        ++data.unreadableFiles;
        mark.unreadable = true;
        remember();
        g_printerr("vimo: sync: %s is not a change file of %s; skipped\n", path.c_str(),
                   device.c_str());
        continue;
      }
      // A file shorter than its size said (still being written in place by a
      // tool that does not rename) is read again when it changes.
      if (bytes.size() != mark.size) mark.modifiedNs = -1;
      mark.skippedLines = decoded.skippedLines;
      mark.replaces = decoded.replaces;
      remember();
      data.replaced.insert(data.replaced.end(), decoded.replaces.begin(), decoded.replaces.end());
      data.fileNames.push_back(path.filename().string());
      data.skippedLines += decoded.skippedLines;
      // Only files decoded in this pass add changes. For one passed over by its mark, the caller
      // gets the name and counts but no changes.
      data.changes.insert(data.changes.end(), std::make_move_iterator(decoded.changes.begin()),
                          std::make_move_iterator(decoded.changes.end()));
    }
    devices.push_back(std::move(data));
  }
  std::sort(devices.begin(), devices.end(),
            [](const DeviceData& a, const DeviceData& b) { return a.device < b.device; });
  return devices;
}

}  // namespace vimo
