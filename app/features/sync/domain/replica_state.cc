/*
 * Folds changes into one set of registers per (kind, id) and works out from them which entities
 * are live and which id stands for a shared name. apply() is the writer: it merges a change,
 * reports whether it brought news, and drops the name indexes it may have made stale. The
 * canonical lookups rebuild those when next asked, and shown() resolves references through them.
 * The lookups are const but fill shared caches, so calls on one state must not overlap from
 * several threads.
 */
#include "app/features/sync/domain/replica_state.h"

#include <set>

namespace vimo {
namespace {

// An equal stamp is nothing new, so a removal applied twice reports a change only the first time.
bool takeGreatest(std::optional<HlcStamp>& slot, const HlcStamp& stamp) {
  if (slot && !(*slot < stamp)) return false;
  slot = stamp;
  return true;
}

// What a field holds, to order two values that claim one stamp (only a
// crafted record can): every device keeps the same one. Empty: no value.
std::string valueText(const nlohmann::json& fields, const std::string& field) {
  // Compared as text, not by value: of 9 and 10 under one stamp, 9 stays, because "10" sorts
  // before "9". A missing field gives the empty text, which sorts before any dump, so a value
  // beats an absence.
  const auto found = fields.find(field);
  return found != fields.end() ? found->dump() : std::string();
}

// Takes each field of `change` that is newer than the entity's: true when
// any was.
bool mergeFields(ReplicaState::Entity& entity, SyncChange& change) {
  // A name on one side only must be compared too: a put that does not name a field empties it as
  // of the put's stamp, and an emptied field may be left only in fieldStamps. The entity must
  // already have a fieldsStamp, which stampOf() dereferences.
  std::set<std::string> names;
  for (const auto& [name, value] : entity.fields.items()) names.insert(name);
  for (const auto& [name, stamp] : entity.fieldStamps) names.insert(name);
  for (const auto& [name, value] : change.fields.items()) names.insert(name);
  for (const auto& [name, stamp] : change.fieldStamps) names.insert(name);
  bool changed = false;
  std::map<std::string, HlcStamp> stamps;
  for (const auto& name : names) {
    const auto& current = entity.stampOf(name);
    const auto& incoming = change.stampOf(name);
    const bool take =
        current < incoming ||
        (current == incoming && valueText(entity.fields, name) < valueText(change.fields, name));
    if (!take) {
      stamps.emplace(name, current);
      continue;
    }
    changed = true;
    stamps.emplace(name, incoming);
    if (const auto value = change.fields.find(name); value != change.fields.end())
      entity.fields[name] = std::move(*value);
    else
      entity.fields.erase(name);
  }
  if (!changed) return false;
  // The newest stamp stands for every field not listed.
  HlcStamp newest = stamps.empty() ? *entity.fieldsStamp : stamps.begin()->second;
  for (const auto& [name, stamp] : stamps) {
    if (newest < stamp) newest = stamp;
  }
  entity.fieldsStamp = newest;
  entity.fieldStamps.clear();
  // With name at 5 and archived at 8, fieldsStamp becomes 8 and only name keeps an entry, at 5.
  for (auto& [name, stamp] : stamps) {
    if (stamp != newest) entity.fieldStamps.emplace(name, std::move(stamp));
  }
  return true;
}

}  // namespace

bool ReplicaState::apply(const SyncChange& change) {
  SyncChange copy = change;
  return apply(std::move(copy));
}

bool ReplicaState::apply(SyncChange&& change) {
  // Makes the entity even for a removal that comes before its put: the stamp waits there, and
  // known() stays false until the put arrives.
  auto& entity = _entities[{change.kind, change.id}];
  bool changed = false;
  switch (change.op) {
    case SyncChange::Op::put:
      // With no separate field stamps on either side, one comparison settles every field. A first
      // put has to go this way, as mergeFields() needs a fieldsStamp; an equal stamp goes to the
      // merge, where text breaks the tie.
      if (!entity.fieldsStamp || (entity.fieldStamps.empty() && change.fieldStamps.empty() &&
                                  *entity.fieldsStamp < change.stamp)) {
        // New, or every field newer: the record whole (ten years arrive so).
        entity.fieldsStamp = change.stamp;
        entity.fields = std::move(change.fields);
        entity.fieldStamps = std::move(change.fieldStamps);
        changed = true;
      } else {
        changed = mergeFields(entity, change);
      }
      break;
    case SyncChange::Op::remove:
      changed = takeGreatest(entity.removedAt, change.stamp);
      break;
    case SyncChange::Op::restore:
      changed = takeGreatest(entity.restoredAt, change.stamp);
      break;
  }
  // Removals and restorations count as well, because the indexes hold live entities only. Sessions
  // are in neither index, so loading many of them keeps both.
  if (changed && change.kind == SyncChange::Kind::project) _projectByName.reset();
  // A project's change may merge or part the tasks under it.
  if (changed && change.kind != SyncChange::Kind::session) _taskByName.reset();
  return changed;
}

std::string ReplicaState::canonicalProject(const std::string& projectId) const {
  const auto self = _entities.find({SyncChange::Kind::project, projectId});
  if (self == _entities.end() || !self->second.known()) return projectId;
  if (!_projectByName) {
    _projectByName.emplace();
    // The map is ordered by kind, then id: projects come first, and the
    // first live project of a name is the one.
    for (const auto& [key, entity] : _entities) {
      if (key.first != SyncChange::Kind::project) break;
      if (!entity.known() || entity.removed()) continue;
      // The first id of a name stays: with a1 and b2 both named Work, b2 resolves to a1. Once a1
      // is removed, the rebuilt index holds b2 and a1 resolves to b2.
      _projectByName->try_emplace(entity.fields.value("name", std::string()), key.second);
    }
  }
  const auto found = _projectByName->find(self->second.fields.value("name", std::string()));
  return found != _projectByName->end() ? found->second : projectId;
}

std::string ReplicaState::canonicalTask(const std::string& taskId) const {
  const auto self = _entities.find({SyncChange::Kind::task, taskId});
  if (self == _entities.end() || !self->second.known()) return taskId;
  // The project is resolved first, so tasks of one name under a1 and b2 meet at one place when
  // those projects share a name. A task with no project is placed under the empty id.
  auto placeOf = [this](const Entity& task) {
    const auto project = task.fields.find("project");
    return std::pair{project != task.fields.end() && project->is_string()
                         ? canonicalProject(project->get<std::string>())
                         : std::string(),
                     task.fields.value("name", std::string())};
  };
  if (!_taskByName) {
    _taskByName.emplace();
    for (auto at = _entities.lower_bound({SyncChange::Kind::task, std::string()});
         at != _entities.end() && at->first.first == SyncChange::Kind::task; ++at) {
      if (!at->second.known() || at->second.removed()) continue;
      _taskByName->try_emplace(placeOf(at->second), at->first.second);
    }
  }
  const auto found = _taskByName->find(placeOf(self->second));
  return found != _taskByName->end() ? found->second : taskId;
}

std::string ReplicaState::shown() const {
  auto shownState = nlohmann::json::object();
  auto projects = nlohmann::json::object();
  auto tasks = nlohmann::json::object();
  auto sessions = nlohmann::json::object();
  for (const auto& [key, entity] : _entities) {
    if (!entity.known() || entity.removed()) continue;
    // A copy, so the state keeps the references as recorded and a later rename can part merged
    // projects or tasks again.
    auto fields = entity.fields;
    switch (key.first) {
      case SyncChange::Kind::project:
        if (canonicalProject(key.second) == key.second) projects[key.second] = fields;
        break;
      case SyncChange::Kind::task:
        if (canonicalTask(key.second) != key.second) break;
        if (fields.contains("project") && fields["project"].is_string())
          fields["project"] = canonicalProject(fields["project"].get<std::string>());
        tasks[key.second] = fields;
        break;
      case SyncChange::Kind::session:
        if (fields.contains("project") && fields["project"].is_string())
          fields["project"] = canonicalProject(fields["project"].get<std::string>());
        if (fields.contains("task") && fields["task"].is_string())
          fields["task"] = canonicalTask(fields["task"].get<std::string>());
        sessions[key.second] = fields;
        break;
    }
  }
  shownState["projects"] = projects;
  shownState["tasks"] = tasks;
  shownState["sessions"] = sessions;
  return shownState.dump();
}

}  // namespace vimo
