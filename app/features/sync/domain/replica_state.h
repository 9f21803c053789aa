#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/features/sync/domain/sync_change.h"

namespace vimo {

// What one device knows of every device's projects, tasks and sessions,
// built from changes alone. Applying a change is idempotent, and changes
// applied in any order give the same state: each entity keeps three
// kinds of registers that only ever take the greatest stamp they are given.
//   - each of its fields: the latest change of that field wins (a rename on
//     one device and an archive on another both stand); a put's fields are
//     stamped as the put says (SyncChange::stampOf);
//   - its removal and its restoration: an entity is removed while its latest
//     removal is later than its latest restoration. A put never clears a
//     removal, so an edit made without knowing of a removal loses to it; an
//     Undo of the removal (made after it) brings the entity back with its
//     latest fields.
class ReplicaState {
 public:
  struct Entity {
    // The newest of its fields' stamps.
    std::optional<HlcStamp> fieldsStamp;
    nlohmann::json fields = nlohmann::json::object();
    // The fields (present or empty) last changed before `fieldsStamp`.
    std::map<std::string, HlcStamp> fieldStamps;

    [[nodiscard]] const HlcStamp& stampOf(const std::string& field) const {
      const auto found = fieldStamps.find(field);
      return found != fieldStamps.end() ? found->second : *fieldsStamp;
    }
    std::optional<HlcStamp> removedAt;
    std::optional<HlcStamp> restoredAt;

    [[nodiscard]] bool removed() const {
      return removedAt && (!restoredAt || *restoredAt < *removedAt);
    }
    // Known only by a removal or a restoration so far: not shown yet.
    [[nodiscard]] bool known() const { return fieldsStamp.has_value(); }
  };
  using Key = std::pair<SyncChange::Kind, std::string>;

  // True when the change changed what the state holds (new to it).
  bool apply(const SyncChange& change);
  // The same, taking the change's fields rather than copying them.
  bool apply(SyncChange&& change);
  [[nodiscard]] const std::map<Key, Entity>& entities() const { return _entities; }

  // The project a reference points to once projects of the same name are
  // one: projects created under one name on two devices before they met are
  // shown as the one with the smallest id, and their sessions with it.
  [[nodiscard]] std::string canonicalProject(const std::string& projectId) const;
  // The same for tasks: tasks of one name under one project (after its
  // projects of one name are one) are the one with the smallest id.
  [[nodiscard]] std::string canonicalTask(const std::string& taskId) const;

  // What the screens and exports would show, in a canonical text: the live
  // projects (one per name), tasks and sessions with their fields, targets
  // resolved. Two replicas that have the same changes give the same text.
  [[nodiscard]] std::string shown() const;

 private:
  std::map<Key, Entity> _entities;
  // Each name's project, the one with the smallest id among the live ones:
  // made when first asked for after a project changed, so that resolving the
  // sessions of ten years does not walk every entity for each of them.
  mutable std::optional<std::map<std::string, std::string>> _projectByName;
  // Each (canonical project, name)'s task, made the same way.
  mutable std::optional<std::map<std::pair<std::string, std::string>, std::string>> _taskByName;
};

}  // namespace vimo
