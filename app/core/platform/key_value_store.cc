#include "app/core/platform/key_value_store.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

namespace vimo {
namespace {

std::string prefixed(const std::string& key) {
  return std::string(KeyValueStore::kKeyPrefix) + key;
}

std::string backupSuffix(const LocalDateTime& now) {
  char text[32];
  std::snprintf(text, sizeof text, ".corrupt-%04d%02d%02d-%02d%02d%02d", now.year(), now.month(),
                now.day(), now.hour(), now.minute(), now.second());
  return text;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, const Clock& clock,
                             std::function<void(const std::string&)> diagnostics,
                             std::shared_ptr<FileSystem> fileSystem,
                             std::unique_ptr<async::WorkerExecutor> writer)
    : _file(std::move(file)),
      _clock(clock),
      _diagnostics(std::move(diagnostics)),
      _fileSystem(fileSystem ? std::move(fileSystem) : std::make_shared<DiskFileSystem>()),
      _writer(std::move(writer)) {
  if (!_diagnostics) {
    _diagnostics = [](const std::string& line) { std::cerr << line << std::endl; };
  }
  load();
}

namespace {

// How deeply arrays and objects nest in a JSON text, strings skipped. The
// settings are one flat object; copying a value nested a hundred thousand
// levels deep would overflow the stack, so such a file is damaged.
constexpr int kDeepestNesting = 64;

bool nestsDeeperThan(const std::string& text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

void applyTo(nlohmann::ordered_json& members, const KeyValueStore::Change& change) {
  const auto name = prefixed(change.key);
  if (!change.value) {
    members.erase(name);
    return;
  }
  std::visit([&](const auto& v) { members[name] = v; }, *change.value);
}

// Runs on the writer's thread, or on the caller's without one: touches
// nothing but its arguments. The file as it is now, with `changes` set in
// it; `fallback` (this store's own copy) when the file is gone or damaged.
// Returns why it failed, or nothing.
std::optional<std::string> writeMerged(FileSystem& fileSystem, const std::filesystem::path& file,
                                       const std::vector<KeyValueStore::Change>& changes,
                                       nlohmann::ordered_json fallback) {
  auto members = std::move(fallback);
  if (const auto text = fileSystem.readAll(file);
      text && !nestsDeeperThan(*text, kDeepestNesting)) {
    auto onDisk = nlohmann::ordered_json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!onDisk.is_discarded() && onDisk.is_object()) {
      members = std::move(onDisk);
      for (const auto& change : changes) applyTo(members, change);
    }
  }
  try {
    replaceFileWhole(fileSystem, file, members.dump());
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  return std::nullopt;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
  *_alive = false;
  _writer.reset();
}

void KeyValueStore::load() {
  if (_file.empty()) {
    _writeProblem.set("no data folder could be determined");
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(_file, error)) {
    // Said now rather than at the first write: nothing written here will last.
    _writeProblem.set(_file.string() + " is a folder");
    report("settings: " + _file.string() + " is a folder; changes are kept in memory only");
    return;
  }
  const auto read = _fileSystem->readAll(_file);
  if (!read) return;
  const auto& text = *read;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
  if (nestsDeeperThan(text, kDeepestNesting)) {
    keepAside("nests deeper than any settings file");
    return;
  }
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    keepAside("is not valid JSON");
    return;
  }
  if (parsed.is_object()) _members = std::move(parsed);
}

void KeyValueStore::keepAside(const std::string& why) {
  // Keep what the user had; a fresh start must not destroy the evidence.
  std::error_code error;
  auto backup = _file;
  backup += backupSuffix(_clock.now());
  std::filesystem::copy_file(_file, backup, std::filesystem::copy_options::overwrite_existing,
                             error);
  _diagnostics("settings: " + _file.string() + " " + why + "; starting with no settings" +
               (error ? "" : " (kept a copy as " + backup.string() + ")"));
}

const nlohmann::ordered_json* KeyValueStore::find(const std::string& key) const {
  auto it = _members.find(prefixed(key));
  return it == _members.end() ? nullptr : &*it;
}

bool KeyValueStore::containsKey(const std::string& key) const { return find(key) != nullptr; }

std::optional<std::int64_t> KeyValueStore::getInt(const std::string& key) const {
  const auto* value = find(key);
  if (value == nullptr || !value->is_number_integer()) return std::nullopt;
  return value->get<std::int64_t>();
}

std::optional<bool> KeyValueStore::getBool(const std::string& key) const {
  const auto* value = find(key);
  if (value == nullptr || !value->is_boolean()) return std::nullopt;
  return value->get<bool>();
}

std::optional<std::string> KeyValueStore::getString(const std::string& key) const {
  const auto* value = find(key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

async::Task<void> KeyValueStore::setInt(const std::string& key, std::int64_t value) {
  return commit({{key, value}});
}

async::Task<void> KeyValueStore::setBool(const std::string& key, bool value) {
  return commit({{key, value}});
}

async::Task<void> KeyValueStore::setString(const std::string& key, std::string value) {
  return commit({{key, std::move(value)}});
}

async::Task<void> KeyValueStore::remove(const std::string& key) {
  return commit({{key, std::nullopt}});
}

async::Task<void> KeyValueStore::commit(const std::vector<Change>& changes) {
  for (const auto& change : changes) apply(change);
  if (_file.empty()) {
    report("settings: no data folder could be determined; settings are kept in memory only");
    return async::completedTask();
  }
  auto carried = pendingChanges(changes);
  if (!_writer) {
    written(carried, writeMerged(*_fileSystem, _file, carried, _members));
    return async::completedTask();
  }
  return writeInBackground(std::move(carried));
}

// lifetime: after its one suspension it touches the store only through the alive token.
async::Task<void> KeyValueStore::writeInBackground(std::vector<Change> carried) {
  // The answer comes back on the UI loop, possibly after this store is gone.
  const auto alive = _alive;
  const auto error =
      co_await _writer->run([fileSystem = _fileSystem, file = _file, carried, members = _members] {
        return writeMerged(*fileSystem, file, carried, members);
      });
  if (*alive) written(carried, error);
}

void KeyValueStore::apply(const Change& change) { applyTo(_members, change); }

std::optional<KeyValueStore::Value> KeyValueStore::valueOf(const std::string& key) const {
  const auto* member = find(key);
  if (member == nullptr) return std::nullopt;
  if (member->is_number_integer()) return member->get<std::int64_t>();
  if (member->is_boolean()) return member->get<bool>();
  if (member->is_string()) return member->get<std::string>();
  return std::nullopt;  // only ever written by hand; a write carries it as absent
}

std::vector<KeyValueStore::Change> KeyValueStore::pendingChanges(
    const std::vector<Change>& changes) {
  for (const auto& change : changes) {
    if (std::find(_unwritten.begin(), _unwritten.end(), change.key) == _unwritten.end()) {
      _unwritten.push_back(change.key);
    }
  }
  std::vector<Change> carried;
  carried.reserve(_unwritten.size());
  for (const auto& key : _unwritten) carried.push_back({key, valueOf(key)});
  return carried;
}

void KeyValueStore::written(const std::vector<Change>& carried,
                            const std::optional<std::string>& error) {
  if (error) {
    _writeProblem.set(*error);
    report("settings: " + *error + "; changes are kept in memory only");
    return;
  }
  _writeProblem.set(std::nullopt);
  // A key changed again since this write was asked for is still unwritten.
  std::erase_if(_unwritten, [&](const std::string& key) {
    const auto it = std::find_if(carried.begin(), carried.end(),
                                 [&](const Change& change) { return change.key == key; });
    return it != carried.end() && it->value == valueOf(key);
  });
  ++_writes;
}

void KeyValueStore::report(const std::string& message) {
  // One line is enough to diagnose a broken folder; the checkpoint rewrites the
  // file every ten seconds and must not flood the console.
  if (_reportedWriteFailure) return;
  _reportedWriteFailure = true;
  _diagnostics(message);
}

}  // namespace vimo
