#include "app/core/platform/key_value_store.h"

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
                             std::shared_ptr<FileSystem> fileSystem)
    : _file(std::move(file)),
      _clock(clock),
      _diagnostics(std::move(diagnostics)),
      _fileSystem(fileSystem ? std::move(fileSystem) : std::make_shared<DiskFileSystem>()) {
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

}  // namespace

void KeyValueStore::load() {
  if (_file.empty()) return;
  std::ifstream in(_file, std::ios::binary);
  if (!in) return;
  std::stringstream buffer;
  buffer << in.rdbuf();
  const auto text = buffer.str();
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
  writeFile();
  return async::completedTask();
}

void KeyValueStore::apply(const Change& change) {
  const auto name = prefixed(change.key);
  if (!change.value) {
    _members.erase(name);
    return;
  }
  std::visit([&](const auto& v) { _members[name] = v; }, *change.value);
}

void KeyValueStore::writeFile() {
  if (_file.empty()) {
    report("settings: no data folder could be determined; settings are kept in memory only");
    return;
  }
  // A small file written on the UI thread: cheaper than a thread hop.
  try {
    replaceFileWhole(*_fileSystem, _file, _members.dump());
  } catch (const std::exception& e) {
    report(std::string("settings: ") + e.what() + "; changes are kept in memory only");
    return;
  }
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
