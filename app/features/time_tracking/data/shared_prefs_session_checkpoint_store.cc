/*
 * Keeps the checkpoint of a session in the key-value store and rebuilds it from there. Saving and
 * clearing each commit the same set of keys in a single call, with nullopt for a value that is not
 * there. Reading is strict with instants, totals and ids, where a wrong value fails the whole
 * read, and lenient with note and tags, where a bad value costs only itself. The parts carved out
 * of the session travel as one JSON text under one key.
 */
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/core/utils/valid_utf8.h"
#include "app/features/time_tracking/data/work_session_mappers.h"

namespace vimo {
namespace {

// The widest instant a date-time can represent: 100,000,000 days either side
// of the epoch.
constexpr std::int64_t kMaxInstantMs = 8'640'000'000'000'000;

// Keeps two cases apart: a missing key is nullopt, which the caller may accept, while a key
// holding something else throws with its name.
std::optional<std::int64_t> integerOrFail(const KeyValueStore& store, const char* key) {
  if (!store.containsKey(key)) return std::nullopt;
  const auto value = store.getInt(key);
  if (!value) throw std::runtime_error(std::string("checkpoint: ") + key + " is not an integer");
  return value;
}

// Checked before the conversion, with both limits allowed: 100,000,000 days of 86,400,000 ms each.
// `key` only serves the message.
LocalDateTime instantOrFail(std::int64_t ms, const char* key) {
  if (ms > kMaxInstantMs || ms < -kMaxInstantMs) {
    throw std::runtime_error(std::string("checkpoint: ") + key + " is out of range");
  }
  return LocalDateTime::fromMillisecondsSinceEpoch(ms);
}

// No parts give nullopt rather than "[]", so the key is absent and carvedOrFail returns an empty
// list.
std::optional<KeyValueStore::Value> carvedText(const std::vector<WorkSession>& carved) {
  if (carved.empty()) return std::nullopt;
  auto parts = nlohmann::json::array();
  // A missing id is written as null instead of being left out, because the reader uses at(), which
  // throws on a missing name.
  const auto id = [](std::optional<std::int64_t> value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  };
  for (const auto& part : carved) {
    // A part without an end is written as ending at its start, so it comes back with an end and a
    // length of zero. The names here must match those in carvedOrFail.
    parts.push_back(
        {{"started_at_ms", part.startedAt.millisecondsSinceEpoch()},
         {"ended_at_ms", part.endedAt.value_or(part.startedAt).millisecondsSinceEpoch()},
         {"active_ms", toWholeMilliseconds(part.active)},
         {"idle_ms", toWholeMilliseconds(part.idle)},
         {"project_id", id(part.projectId)},
         {"task_id", id(part.taskId)},
         {"note", part.words.note},
         {"tags", part.words.tags}});
  }
  // Bytes that are not valid UTF-8 are replaced; with the default handler dump() would throw and
  // the checkpoint would not be saved.
  return parts.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Words are never worth the session: unreadable ones are dropped, not fatal.
SessionWords wordsOf(const nlohmann::json& part) {
  // A missing note or tags list leaves that field empty. Tags are judged one by one: from ["a", 5,
  // "b"] the first and last are kept.
  SessionWords words;
  if (const auto note = part.find("note"); note != part.end() && note->is_string())
    words.note = validUtf8(note->get<std::string>());
  if (const auto tags = part.find("tags"); tags != part.end() && tags->is_array()) {
    for (const auto& tag : *tags) {
      if (tag.is_string()) words.tags.push_back(validUtf8(tag.get<std::string>()));
    }
  }
  return words;
}

std::vector<WorkSession> carvedOrFail(const KeyValueStore& store) {
  const auto text = store.getString(SharedPrefsSessionCheckpointStore::kCarved);
  if (!text) return {};
  // With exceptions turned off, broken JSON gives a discarded value. That is no array either, so
  // the next test catches both broken text and JSON of another shape.
  const auto parts = nlohmann::json::parse(*text, nullptr, false);
  if (!parts.is_array()) throw std::runtime_error("checkpoint: the carved parts are not a list");
  std::vector<WorkSession> carved;
  const auto id = [](const nlohmann::json& value) -> std::optional<std::int64_t> {
    if (value.is_null()) return std::nullopt;
    return value.get<std::int64_t>();
  };
  // at() and get() throw the JSON library's exceptions on a missing name or a wrong type, and
  // these are rethrown with the checkpoint named. The error of instantOrFail is a plain
  // runtime_error and passes through as it is.
  try {
    for (const auto& part : parts) {
      carved.push_back({std::nullopt,
                        instantOrFail(part.at("started_at_ms").get<std::int64_t>(), "carved"),
                        instantOrFail(part.at("ended_at_ms").get<std::int64_t>(), "carved"),
                        milliseconds(part.at("active_ms").get<std::int64_t>()),
                        milliseconds(part.at("idle_ms").get<std::int64_t>()),
                        id(part.at("project_id")), id(part.at("task_id")), wordsOf(part)});
    }
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("checkpoint: a carved part is damaged: ") + e.what());
  }
  return carved;
}

}  // namespace

async::Task<void> SharedPrefsSessionCheckpointStore::save(SessionCheckpoint checkpoint) {
  const auto optionalId = [](std::optional<std::int64_t> id) {
    return id ? std::optional<KeyValueStore::Value>(*id) : std::nullopt;
  };
  // Each key is named even when it has no value. Left out, a task or note from the previous
  // checkpoint would remain and be read as part of this one.
  return _store->commit({
      {kStartedAt, checkpoint.startedAt.millisecondsSinceEpoch()},
      {kUpdatedAt, checkpoint.updatedAt.millisecondsSinceEpoch()},
      {kActive, toWholeMilliseconds(checkpoint.active)},
      {kIdle, toWholeMilliseconds(checkpoint.idle)},
      {kProjectId, optionalId(checkpoint.projectId)},
      {kTaskId, optionalId(checkpoint.taskId)},
      {kCarved, carvedText(checkpoint.carved)},
      {kNote, checkpoint.words.note.empty()
                  ? std::nullopt
                  : std::optional<KeyValueStore::Value>(checkpoint.words.note)},
      {kTags, checkpoint.words.tags.empty()
                  ? std::nullopt
                  : std::optional<KeyValueStore::Value>(tagsColumn(checkpoint.words.tags))},
  });
}

async::Task<std::optional<SessionCheckpoint>> SharedPrefsSessionCheckpointStore::read() {
  try {
    const auto startedAt = integerOrFail(*_store, kStartedAt);
    const auto updatedAt = integerOrFail(*_store, kUpdatedAt);
    // Both instants are needed to make a checkpoint. If either is missing the answer is "none",
    // whatever the other keys hold, and this is also what a read after clear() gives.
    if (!startedAt || !updatedAt) {
      return async::completedTask<std::optional<SessionCheckpoint>>(std::nullopt);
    }
    const auto active = integerOrFail(*_store, kActive);
    const auto idle = integerOrFail(*_store, kIdle);
    const auto projectId = integerOrFail(*_store, kProjectId);
    const auto taskId = integerOrFail(*_store, kTaskId);
    // Missing totals count as 0. The instants and carved parts are checked while this object is
    // built, so their errors too end in the catch below.
    return async::completedTask<std::optional<SessionCheckpoint>>(
        SessionCheckpoint{instantOrFail(*startedAt, kStartedAt),
                          instantOrFail(*updatedAt, kUpdatedAt), milliseconds(active.value_or(0)),
                          milliseconds(idle.value_or(0)), projectId, taskId, carvedOrFail(*_store),
                          SessionWords{validUtf8(_store->getString(kNote).value_or("")),
                                       tagsFromColumn(_store->getString(kTags).value_or(""))}});
  } catch (...) {
    // This is no coroutine, so an exception would leave read() itself. Put into the task, it
    // reaches the caller where the result is awaited.
    async::TaskCompletionSource<std::optional<SessionCheckpoint>> failed;
    failed.setException(std::current_exception());
    return failed.task();
  }
}

// Must name the same keys as save(): one forgotten here would outlive its checkpoint.
async::Task<void> SharedPrefsSessionCheckpointStore::clear() {
  return _store->commit({{kStartedAt, std::nullopt},
                         {kUpdatedAt, std::nullopt},
                         {kActive, std::nullopt},
                         {kIdle, std::nullopt},
                         {kProjectId, std::nullopt},
                         {kTaskId, std::nullopt},
                         {kCarved, std::nullopt},
                         {kNote, std::nullopt},
                         {kTags, std::nullopt}});
}

}  // namespace vimo
