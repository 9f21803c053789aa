#include "app/features/sync/data/sync_folder.h"

#include <glib.h>

#include <algorithm>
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
  if (name.empty() || name.front() == '.' || name.front() == '~') return false;
  if (endsWith(name, ".tmp") || endsWith(name, ".part")) return false;
  return endsWith(name, kExtension);
}

SyncFolder::SyncFolder(std::filesystem::path root, std::string deviceId)
    : _root(std::move(root)), _device(std::move(deviceId)) {
  if (!validDeviceId(_device)) throw std::invalid_argument("not a device id: " + _device);
}

bool SyncFolder::validDeviceId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  });
}

bool SyncFolder::available() const {
  std::error_code error;
  const auto status = std::filesystem::status(_root, error);
  if (error || !std::filesystem::is_directory(status)) return false;
  std::filesystem::directory_iterator probe(_root, error);
  return !error;
}

void SyncFolder::write(const std::vector<SyncChange>& changes, ReadMarks* marks) {
  if (changes.empty()) return;
  // Never made here: an unmounted folder's mount point would otherwise fill
  // on the local disk and look synchronised.
  if (!available()) throw std::runtime_error(_root.string() + ": the folder is not available");
  std::error_code error;
  const auto folder = _root / _device;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error(folder.string() + ": " + error.message());
  const auto& first = changes.front().stamp;
  const auto name =
      "changes-" + std::to_string(first.wallMs) + "-" + std::to_string(first.counter) + kExtension;
  _writeWhole(name, encodeSyncFile(_device, changes));
  if (marks == nullptr) return;
  const auto path = _root / _device / name;
  FileMark mark;
  mark.size = std::filesystem::file_size(path, error);
  if (!error)
    mark.modifiedNs = std::filesystem::last_write_time(path, error).time_since_epoch().count();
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
  std::error_code error;
  // Written under a hidden name beside it and renamed: readers, and the
  // synchronisation tool, see the file whole or not at all.
  const auto hidden = folder / ("." + name + ".part");
  {
    std::ofstream out(hidden, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      std::filesystem::remove(hidden, error);
      throw std::runtime_error(hidden.string() + ": cannot be written");
    }
  }
  std::filesystem::rename(hidden, folder / name, error);
  if (error) {
    std::error_code ignored;
    std::filesystem::remove(hidden, ignored);
    throw std::runtime_error((folder / name).string() + ": " + error.message());
  }
}

namespace {

// A live file is a few hundred bytes; anything larger is not one.
constexpr std::uintmax_t kLargestLiveFile = 64 * 1024;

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

std::vector<SyncFolder::DeviceData> SyncFolder::readOthers() const { return _read(false, nullptr); }

std::vector<SyncFolder::DeviceData> SyncFolder::readEveryDevice(ReadMarks* marks) const {
  return _read(true, marks);
}

std::vector<SyncFolder::DeviceData> SyncFolder::_read(bool withOwn, ReadMarks* marks) const {
  std::vector<DeviceData> devices;
  std::error_code error;
  std::filesystem::directory_iterator folders(_root, error);
  if (error) return devices;
  for (const auto& entry : folders) {
    const auto device = entry.path().filename().string();
    if ((device == _device && !withOwn) || !validDeviceId(device)) continue;
    if (!entry.is_directory(error) || entry.is_symlink(error)) continue;
    DeviceData data;
    data.device = device;
    if (device != _device) data.live = readLive(entry.path(), device);
    std::vector<std::filesystem::path> files;
    try {
      for (const auto& file : std::filesystem::directory_iterator(entry.path(), error)) {
        const auto name = file.path().filename().string();
        if (!isChangeFileName(name) || file.is_symlink(error) || !file.is_regular_file(error))
          continue;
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
          continue;
        }
      }
      auto remember = [&] {
        if (marks != nullptr && !error) marks->insert_or_assign(path.string(), mark);
      };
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
      remember();
      data.skippedLines += decoded.skippedLines;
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
