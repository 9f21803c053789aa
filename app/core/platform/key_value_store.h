#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/core/async/task.h"
#include "app/core/async/worker_executor.h"
#include "app/core/platform/file_system.h"
#include "app/core/state/observable.h"
#include "app/core/time/clock.h"

namespace vimo {

// The settings file: one JSON object whose members are the keys with a fixed
// prefix. Loaded once; reads come from memory; every change rewrites the whole
// file atomically (temporary file, on disk, then renamed), so a crash or a
// power cut never leaves half a file behind. A write that fails keeps the value in memory and says
// so once.
//
// A write changes on disk only the keys this store changed: it reads the file
// as it is now and sets those keys in it. A second program on the same file
// (another login of the same user) therefore never undoes what the first one
// wrote, and the first never undoes the second's, though each reads the
// other's changes only at its next start. Keys whose write failed go along
// with the next write until one succeeds.
//
// Given a writer, the file is written on the writer's thread: fsync may take
// seconds on a busy disk, and the window must not wait for it. Writes keep
// their order; the task of a change completes once it is on disk (or failed).
class KeyValueStore {
 public:
  static constexpr const char* kFileName = "settings.json";
  static constexpr const char* kKeyPrefix = "vimo.";

  using Value = std::variant<std::int64_t, bool, std::string>;
  // One change of a commit: a value, or nullopt to remove the key.
  struct Change {
    std::string key;
    std::optional<Value> value;
  };

  // `file` may be empty when no data folder could be found: the store then works
  // in memory only. A file that is not valid JSON is kept as a dated copy beside
  // it and the store starts empty.
  KeyValueStore(std::filesystem::path file, const Clock& clock,
                std::function<void(const std::string&)> diagnostics = {},
                std::shared_ptr<FileSystem> fileSystem = nullptr,
                std::unique_ptr<async::WorkerExecutor> writer = nullptr);
  // Waits for the writes already asked for: the last checkpoint reaches the disk.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  [[nodiscard]] bool containsKey(const std::string& key) const;
  // A member of another JSON type than asked for reads as absent.
  [[nodiscard]] std::optional<std::int64_t> getInt(const std::string& key) const;
  [[nodiscard]] std::optional<bool> getBool(const std::string& key) const;
  [[nodiscard]] std::optional<std::string> getString(const std::string& key) const;

  async::Task<void> setInt(const std::string& key, std::int64_t value);
  async::Task<void> setBool(const std::string& key, bool value);
  async::Task<void> setString(const std::string& key, std::string value);
  async::Task<void> remove(const std::string& key);
  // Several changes in one rewrite of the file: all of them land, or none.
  async::Task<void> commit(const std::vector<Change>& changes);

  [[nodiscard]] const std::filesystem::path& file() const { return _file; }
  // Why the file cannot be written now (the last write failed, no data
  // folder, a folder where the file should be), or nothing once a write
  // lands: whatever is kept here (the running session's checkpoint among it)
  // lives in memory only meanwhile.
  [[nodiscard]] const Observable<std::optional<std::string>>& writeProblem() const {
    return _writeProblem;
  }
  [[nodiscard]] std::uint64_t writeCount() const { return _writes; }

 private:
  [[nodiscard]] const nlohmann::ordered_json* find(const std::string& key) const;
  void load();
  // A damaged file is copied aside and the store starts empty.
  void keepAside(const std::string& why);
  void apply(const Change& change);
  [[nodiscard]] std::optional<Value> valueOf(const std::string& key) const;
  async::Task<void> writeInBackground(std::vector<Change> carried);
  // The changes a write must carry: this one's keys and those still unwritten.
  [[nodiscard]] std::vector<Change> pendingChanges(const std::vector<Change>& changes);
  void written(const std::vector<Change>& changes, const std::optional<std::string>& error);
  void report(const std::string& message);

  std::filesystem::path _file;
  const Clock& _clock;
  std::function<void(const std::string&)> _diagnostics;
  std::shared_ptr<FileSystem> _fileSystem;
  nlohmann::ordered_json _members = nlohmann::ordered_json::object();
  // Keys changed here and not yet on disk, in the order they were changed.
  std::vector<std::string> _unwritten;
  bool _reportedWriteFailure = false;
  Observable<std::optional<std::string>> _writeProblem;
  std::uint64_t _writes = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  // Last: destroyed first, so its queued writes finish while the rest is alive.
  std::unique_ptr<async::WorkerExecutor> _writer;
};

}  // namespace vimo
