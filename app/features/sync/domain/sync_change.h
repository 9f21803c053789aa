#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "app/features/sync/domain/hybrid_clock.h"

namespace vimo {

// One change a device made, as it travels to the others. Every record names
// its entity by a globally unique id and carries the stamp of the change.
struct SyncChange {
  enum class Kind { project, task, session };
  // put: the entity's fields as they now are (created or edited);
  // remove: a tombstone; restore: an Undo of the removal.
  enum class Op { put, remove, restore };

  SyncChange() = default;
  SyncChange(Kind kind, std::string id, Op op, HlcStamp stamp,
             nlohmann::json fields = nlohmann::json::object(),
             std::map<std::string, HlcStamp> fieldStamps = {})
      : kind(kind),
        id(std::move(id)),
        op(op),
        stamp(std::move(stamp)),
        fields(std::move(fields)),
        fieldStamps(std::move(fieldStamps)) {}

  Kind kind = Kind::session;
  std::string id;
  Op op = Op::put;
  HlcStamp stamp;
  // For put: "name", "archived", "project" (the id of a project), "task",
  // "started_ms", "ended_ms", "active_ms", "idle_ms", "device".
  nlohmann::json fields = nlohmann::json::object();
  // For put: the fields this record did not change, each with the stamp of
  // the change that gave it its value (this device's or another's); the
  // others were changed at `stamp`, always this device's. A field a put does
  // not name is empty as of its stamp. Fields merge one by one: a rename
  // here and an archive there both stand.
  std::map<std::string, HlcStamp> fieldStamps;

  // When `field` was last changed, as this record says.
  [[nodiscard]] const HlcStamp& stampOf(const std::string& field) const {
    const auto found = fieldStamps.find(field);
    return found != fieldStamps.end() ? found->second : stamp;
  }

  bool operator==(const SyncChange&) const = default;
};

// A kind's name in the files and in the ledger's tables.
constexpr const char* kindName(SyncChange::Kind kind) {
  switch (kind) {
    case SyncChange::Kind::project:
      return "project";
    case SyncChange::Kind::task:
      return "task";
    case SyncChange::Kind::session:
      return "session";
  }
  return "";
}

}  // namespace vimo
