#include "app/features/sync/domain/replica_state.h"

namespace vimo {
namespace {

bool takeGreatest(std::optional<HlcStamp>& slot, const HlcStamp& stamp) {
  if (slot && !(*slot < stamp)) return false;
  slot = stamp;
  return true;
}

}  // namespace

bool ReplicaState::apply(const SyncChange& change) {
  SyncChange copy = change;
  return apply(std::move(copy));
}

bool ReplicaState::apply(SyncChange&& change) {
  auto& entity = _entities[{change.kind, change.id}];
  bool changed = false;
  switch (change.op) {
    case SyncChange::Op::put:
      if (!entity.fieldsStamp || *entity.fieldsStamp < change.stamp) {
        entity.fieldsStamp = change.stamp;
        entity.fields = std::move(change.fields);
        changed = true;
      }
      break;
    case SyncChange::Op::remove:
      changed = takeGreatest(entity.removedAt, change.stamp);
      break;
    case SyncChange::Op::restore:
      changed = takeGreatest(entity.restoredAt, change.stamp);
      break;
  }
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
      _projectByName->try_emplace(entity.fields.value("name", std::string()), key.second);
    }
  }
  const auto found = _projectByName->find(self->second.fields.value("name", std::string()));
  return found != _projectByName->end() ? found->second : projectId;
}

std::string ReplicaState::canonicalTask(const std::string& taskId) const {
  const auto self = _entities.find({SyncChange::Kind::task, taskId});
  if (self == _entities.end() || !self->second.known()) return taskId;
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
