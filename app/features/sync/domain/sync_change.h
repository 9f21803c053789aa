#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/features/sync/domain/hybrid_clock.h"

namespace vimo {

// One change a device made, as it travels to the others. Every record names
// its entity by a globally unique id and carries the stamp of the change.
struct SyncChange {
  enum class Kind { project, task, session };
  // put: the entity's fields as they now are (created or edited);
  // remove: a tombstone; restore: an Undo of the removal.
  enum class Op { put, remove, restore };

  Kind kind = Kind::session;
  std::string id;
  Op op = Op::put;
  HlcStamp stamp;
  // For put: "name", "archived", "project" (the id of a project), "task",
  // "started_ms", "ended_ms", "active_ms", "idle_ms", "device".
  nlohmann::json fields = nlohmann::json::object();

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
