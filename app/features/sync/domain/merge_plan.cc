#include "app/features/sync/domain/merge_plan.h"

#include <algorithm>
#include <unordered_map>

#include "app/features/sync/domain/field_stamps.h"
#include "app/features/sync/domain/session_record_words.h"

namespace vimo {

using Kind = SyncChange::Kind;

std::optional<PlanRow> LocalRows::Ids::rowOf(const std::string& id) const {
  const auto found = byId.find(id);
  if (found == byId.end()) return std::nullopt;
  return found->second.row;
}

const std::set<std::string>& LocalRows::Ids::of(PlanRow row) const {
  static const std::set<std::string> kNone;
  const auto found = byRow.find(row);
  return found != byRow.end() ? found->second : kNone;
}

std::optional<std::string> LocalRows::Ids::nameOf(std::optional<PlanRow> row) const {
  if (!row) return std::nullopt;
  const auto& ids = of(*row);
  if (ids.empty()) return std::nullopt;
  return *ids.begin();
}

void LocalRows::Ids::remember(const std::string& id, Id given) {
  forgetId(id);
  byRow[given.row].insert(id);
  byId.insert_or_assign(id, std::move(given));
}

void LocalRows::Ids::forgetId(const std::string& id) {
  const auto found = byId.find(id);
  if (found == byId.end()) return;
  if (const auto row = byRow.find(found->second.row); row != byRow.end()) row->second.erase(id);
  byId.erase(found);
}

void LocalRows::Ids::forgetRow(PlanRow row) {
  const auto found = byRow.find(row);
  if (found == byRow.end()) return;
  for (const auto& id : found->second) byId.erase(id);
  byRow.erase(found);
}

namespace {

std::int64_t number(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

std::string text(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool flag(const nlohmann::json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_boolean() && found->get<bool>();
}

// When each field of `entity` got its value, as kept with what is agreed.
std::string stampsOf(const ReplicaState::Entity& entity) {
  return FieldStamps{*entity.fieldsStamp, entity.fieldStamps}.text();
}

// A global id as JSON writes it: ids made here are letters, digits and '-';
// one from elsewhere that is anything else is written by the JSON library.
void appendId(std::string& out, const std::string& id) {
  const bool plain = std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
  });
  if (plain) {
    out += '"';
    out += id;
    out += '"';
  } else {
    out += nlohmann::json(id).dump();
  }
}

// One plan in the making: the decisions, each written as steps and into the
// plan's copy of the rows at once.
class Planner {
 public:
  Planner(const ReplicaState& state, LocalRows rows, const std::string& ownDevice)
      : _state(state), _rows(std::move(rows)), _ownDevice(ownDevice) {}

  void projects();
  void tasks();
  void session(const std::string& id, const ReplicaState::Entity& entity);
  MergePlan take() { return std::move(_plan); }

 private:
  bool _live(Kind kind, const std::string& id) const {
    const auto found = _state.entities().find({kind, id});
    return found != _state.entities().end() && found->second.known() && !found->second.removed();
  }
  bool _exists(Kind kind, PlanRow row) const {
    switch (kind) {
      case Kind::project:
        return _rows.projects.count(row) != 0;
      case Kind::task:
        return _rows.tasks.count(row) != 0;
      case Kind::session:
        return _rows.sessions.count(row) != 0;
    }
    return false;
  }
  bool _pending(Kind kind, PlanRow row) const { return _rows.waiting.count({kind, row}) != 0; }
  std::vector<merge::Step>& _out(Kind kind) {
    return kind == Kind::session ? _plan.sessions : _plan.targets;
  }
  PlanRow _newRow() { return -(++_plan.made); }

  void _remember(Kind kind, const std::string& id, PlanRow row, std::optional<std::string> agreed,
                 std::optional<std::string> stamps) {
    _rows.idsOf(kind).remember(id, LocalRows::Id{row, agreed, false, stamps});
    _out(kind).push_back(merge::Remember{kind, id, row, std::move(agreed), std::move(stamps)});
  }
  void _forgetId(Kind kind, const std::string& id) {
    if (!_rows.idsOf(kind).rowOf(id)) return;
    _rows.idsOf(kind).forgetId(id);
    _out(kind).push_back(merge::ForgetId{kind, id});
  }
  void _forgetRow(Kind kind, PlanRow row) {
    _rows.idsOf(kind).forgetRow(row);
    _out(kind).push_back(merge::ForgetRow{kind, row});
  }
  void _tombstone(Kind kind, const std::string& id, const HlcStamp& removedAt) {
    const auto stamp = removedAt.text();
    auto& ids = _rows.idsOf(kind).byId;
    if (const auto found = ids.find(id); found != ids.end()) {
      found->second.removed = true;
      found->second.agreed.reset();
      found->second.stamps = stamp;
    }
    _out(kind).push_back(merge::Tombstone{kind, id, stamp});
  }
  void _agree(Kind kind, PlanRow row, const std::string& agreed, const std::string& stamps) {
    auto& ids = _rows.idsOf(kind);
    for (const auto& id : ids.of(row)) {
      auto& mapping = ids.byId.at(id);
      mapping.agreed = agreed;
      mapping.removed = false;
      mapping.stamps = stamps;
    }
    _out(kind).push_back(merge::Agree{kind, row, agreed, stamps});
  }
  void _clean(Kind kind, PlanRow row) { _out(kind).push_back(merge::Clean{kind, row}); }

  // The local row of an entity. A mapping whose row was deleted here is
  // forgotten, so the entity comes back as a new row; a removed entity keeps
  // its id, marked removed with the removal's stamp: should the folder lose
  // the removal, this device sends it again with the rest of its history,
  // and the entity does not come back.
  std::optional<PlanRow> _rowOf(Kind kind, const std::string& id,
                                const ReplicaState::Entity& entity) {
    const auto local = _rows.idsOf(kind).rowOf(id);
    if (local && !_exists(kind, *local)) {
      // Deleted here and not yet written (the folder refused it): left as
      // it is, so that the next sync still sends the removal.
      if (_pending(kind, *local)) return std::nullopt;
      if (entity.removed())
        _tombstone(kind, id, *entity.removedAt);
      else
        _forgetId(kind, id);
      return std::nullopt;
    }
    return local;
  }
  // The row is gone: the removed entity `id` is remembered as removed, the
  // others it stood for are forgotten.
  void _rowGone(Kind kind, PlanRow row, const std::string& id, const ReplicaState::Entity& entity) {
    const auto ids = _rows.idsOf(kind).of(row);
    for (const auto& each : ids) {
      if (each == id)
        _tombstone(kind, id, *entity.removedAt);
      else
        _forgetId(kind, each);
    }
  }
  // Whether the row stands for a live entity besides `id` (same-named
  // projects or tasks folded into it): removing `id` leaves the row to it.
  bool _standsForAnother(Kind kind, PlanRow row, const std::string& id) const {
    const auto& ids = _rows.idsOf(kind).of(row);
    return std::any_of(ids.begin(), ids.end(),
                       [&](const std::string& each) { return each != id && _live(kind, each); });
  }
  // Whose the row is: the first of its ids shown on its own (live, and not
  // one with another of its name); none when every id it holds is folded
  // elsewhere or gone.
  std::optional<std::string> _ownerOf(Kind kind, PlanRow row) const {
    for (const auto& each : _rows.idsOf(kind).of(row)) {
      if (!_live(kind, each)) continue;
      const auto canonical =
          kind == Kind::project ? _state.canonicalProject(each) : _state.canonicalTask(each);
      if (canonical == each) return each;
    }
    return std::nullopt;
  }
  // Whether `id`, shown on its own, parts from the row it was folded into:
  // the row is another's. Parting, it is forgotten there, and its entity
  // gets a row of its own.
  bool _partsFrom(Kind kind, PlanRow row, const std::string& id) {
    const auto owner = _ownerOf(kind, row);
    if (!owner || *owner == id) return false;
    _forgetId(kind, id);
    return true;
  }
  // Whether the row `id` names folds into `target` along with it: not when
  // the row is another's (`id` was folded into it once, and a rename has
  // since given it another name's project), which keeps what it holds.
  bool _foldsWith(Kind kind, PlanRow row, PlanRow target) const {
    return row != target && !_ownerOf(kind, row);
  }
  std::optional<PlanRow> _projectRow(const std::string& id) const {
    const auto canonical = _state.canonicalProject(id);
    if (!_live(Kind::project, canonical)) return std::nullopt;
    return _rows.idsOf(Kind::project).rowOf(canonical);
  }
  // The sessions of ten years name a few projects and tasks many times over:
  // each is looked up once (every project and task is planned by then).
  std::optional<PlanRow> _sessionProject(const std::string& id) {
    const auto known = _projectRows.find(id);
    if (known != _projectRows.end()) return known->second;
    return _projectRows.emplace(id, _projectRow(id)).first->second;
  }
  std::optional<PlanRow> _sessionTask(const std::string& id) {
    const auto known = _taskRows.find(id);
    if (known != _taskRows.end()) return known->second;
    const auto canonical = _state.canonicalTask(id);
    const auto row =
        _live(Kind::task, canonical) ? _rows.idsOf(Kind::task).rowOf(canonical) : std::nullopt;
    return _taskRows.emplace(id, row).first->second;
  }

  void _project(const std::string& id, const ReplicaState::Entity& entity);
  void _task(const std::string& id, const ReplicaState::Entity& entity);
  void _removeProjectRow(PlanRow row);

  const ReplicaState& _state;
  LocalRows _rows;
  const std::string& _ownDevice;
  MergePlan _plan;
  std::unordered_map<std::string, std::optional<PlanRow>> _projectRows;
  std::unordered_map<std::string, std::optional<PlanRow>> _taskRows;
};

void Planner::projects() {
  for (const auto& [key, entity] : _state.entities()) {
    // A removal counts even when no put of the entity was read: the folder
    // may hold the removal alone (the rest lost, or folded away).
    if (key.first == Kind::project && (entity.known() || entity.removed()))
      _project(key.second, entity);
  }
}

void Planner::_removeProjectRow(PlanRow row) {
  _plan.targets.push_back(merge::RemoveProject{row});
  _rows.projects.erase(row);
  for (auto task = _rows.tasks.begin(); task != _rows.tasks.end();) {
    task = task->second.project == row ? _rows.tasks.erase(task) : std::next(task);
  }
  for (auto& [each, session] : _rows.sessions) {
    if (session.project == row) session.project = session.task = std::nullopt;
  }
}

void Planner::_project(const std::string& id, const ReplicaState::Entity& entity) {
  const auto canonical = _state.canonicalProject(id);
  auto local = _rowOf(Kind::project, id, entity);
  if (entity.removed()) {
    if (!local) return;
    if (_standsForAnother(Kind::project, *local, id)) {
      _tombstone(Kind::project, id, *entity.removedAt);
      return;
    }
    _removeProjectRow(*local);
    _rowGone(Kind::project, *local, id, entity);
    return;
  }
  const nlohmann::json fields{{"name", text(entity.fields, "name")},
                              {"archived", flag(entity.fields, "archived")}};
  if (canonical != id) {
    // Another project of this name is the one (made on another device
    // before the two met): this id names it too, and what this device kept
    // under its own row moves there.
    const auto target = _rows.idsOf(Kind::project).rowOf(canonical);
    if (!target) return;
    if (local && _foldsWith(Kind::project, *local, *target)) {
      _plan.targets.push_back(merge::FoldProject{*local, *target});
      _rows.projects.erase(*local);
      for (auto& [each, task] : _rows.tasks) {
        if (task.project == *local) task.project = *target;
      }
      for (auto& [each, session] : _rows.sessions) {
        if (session.project == *local) session.project = *target;
      }
    }
    // Agreed on what the folder holds for this id: a change of the row it
    // now names is sent for it too.
    if (local != target) _remember(Kind::project, id, *target, fields.dump(), stampsOf(entity));
    return;
  }
  // Projects of one name that were folded into one row part when a rename
  // makes their names differ: the row stays with the first of its ids that
  // is shown on its own, and this one takes a new row.
  if (local && _partsFrom(Kind::project, *local, id)) local.reset();
  LocalRows::Project wanted{text(entity.fields, "name"), flag(entity.fields, "archived")};
  if (local) {
    auto& row = _rows.projects.at(*local);
    if (row.name == wanted.name && row.archived == wanted.archived) return;
    row = wanted;
    _plan.targets.push_back(merge::PutProject{*local, wanted.name, wanted.archived});
    if (!_pending(Kind::project, *local))
      _agree(Kind::project, *local, fields.dump(), stampsOf(entity));
    return;
  }
  const auto made = _newRow();
  _plan.targets.push_back(merge::PutProject{made, wanted.name, wanted.archived});
  _rows.projects.emplace(made, wanted);
  _remember(Kind::project, id, made, fields.dump(), stampsOf(entity));
  _clean(Kind::project, made);
}

void Planner::tasks() {
  for (const auto& [key, entity] : _state.entities()) {
    if (key.first == Kind::task && (entity.known() || entity.removed())) _task(key.second, entity);
  }
}

void Planner::_task(const std::string& id, const ReplicaState::Entity& entity) {
  auto local = _rowOf(Kind::task, id, entity);
  const auto project = _projectRow(text(entity.fields, "project"));
  if (entity.removed() || !project) {
    if (!local) return;
    if (entity.removed() && _standsForAnother(Kind::task, *local, id)) {
      _tombstone(Kind::task, id, *entity.removedAt);
      return;
    }
    _plan.targets.push_back(merge::RemoveTask{*local});
    _rows.tasks.erase(*local);
    for (auto& [each, session] : _rows.sessions) {
      if (session.task == *local) session.task = std::nullopt;
    }
    if (entity.removed())
      _rowGone(Kind::task, *local, id, entity);
    else
      _forgetRow(Kind::task, *local);
    return;
  }
  nlohmann::json fields{{"name", text(entity.fields, "name")},
                        {"archived", flag(entity.fields, "archived")}};
  if (const auto owner = _rows.idsOf(Kind::project).nameOf(*project)) fields["project"] = *owner;
  const auto canonical = _state.canonicalTask(id);
  if (canonical != id) {
    // Another task of this name under the same project is the one (made on
    // another device before the two met): as with projects, this id names
    // it too, and this device's sessions of it move there.
    const auto target = _rows.idsOf(Kind::task).rowOf(canonical);
    if (!target) return;
    if (local && _foldsWith(Kind::task, *local, *target)) {
      _plan.targets.push_back(merge::FoldTask{*local, *target});
      _rows.tasks.erase(*local);
      for (auto& [each, session] : _rows.sessions) {
        if (session.task == *local) session.task = *target;
      }
    }
    if (local != target) _remember(Kind::task, id, *target, fields.dump(), stampsOf(entity));
    return;
  }
  if (local && _partsFrom(Kind::task, *local, id)) local.reset();
  LocalRows::Task wanted{*project, text(entity.fields, "name"), flag(entity.fields, "archived")};
  if (local) {
    auto& row = _rows.tasks.at(*local);
    if (row.project == wanted.project && row.name == wanted.name && row.archived == wanted.archived)
      return;
    row = wanted;
    _plan.targets.push_back(merge::PutTask{*local, wanted.project, wanted.name, wanted.archived});
    if (!_pending(Kind::task, *local)) _agree(Kind::task, *local, fields.dump(), stampsOf(entity));
    return;
  }
  const auto made = _newRow();
  _plan.targets.push_back(merge::PutTask{made, wanted.project, wanted.name, wanted.archived});
  _rows.tasks.emplace(made, wanted);
  _remember(Kind::task, id, made, fields.dump(), stampsOf(entity));
  _clean(Kind::task, made);
}

void Planner::session(const std::string& id, const ReplicaState::Entity& entity) {
  if (!entity.known() && !entity.removed()) return;
  const auto local = _rowOf(Kind::session, id, entity);
  if (entity.removed()) {
    if (!local) return;
    _plan.sessions.push_back(merge::RemoveSession{*local});
    _rows.sessions.erase(*local);
    _rowGone(Kind::session, *local, id, entity);
    return;
  }
  const auto& given = entity.fields;
  LocalRows::Session wanted;
  wanted.project = _sessionProject(text(given, "project"));
  wanted.task = wanted.project ? _sessionTask(text(given, "task")) : std::nullopt;
  wanted.startedMs = number(given, "started_ms");
  wanted.endedMs = number(given, "ended_ms");
  wanted.activeMs = number(given, "active_ms");
  wanted.idleMs = number(given, "idle_ms");
  wanted.words = wordsOfRecord(given);
  const auto fields = sessionFieldsText(wanted, _rows.idsOf(Kind::project).nameOf(wanted.project),
                                        _rows.idsOf(Kind::task).nameOf(wanted.task));
  auto& ids = _rows.idsOf(Kind::session);
  if (local) {
    // What the row was last agreed to hold is what it holds: every change
    // made here since was exported at the start of this sync, and agreed
    // once written (or, when the folder refused it, shows as the newest
    // change, so differs). The same: nothing to write.
    const auto& named = ids.of(*local);
    if (!named.empty() && ids.byId.at(*named.begin()).agreed == fields) return;
  }
  // Where it was tracked: another device's name, or nothing for this one.
  const auto device = text(given, "device");
  const merge::TrackedOn trackedOn{local.value_or(0), !device.empty() && device != _ownDevice
                                                          ? std::optional(device)
                                                          : std::nullopt};
  if (local) {
    auto& row = _rows.sessions.at(*local);
    // Agreed only when the row takes it: a row that already holds it may
    // hold a change of this device's that the folder has not taken yet,
    // which must still be written at the next sync.
    if (row != wanted) {
      row = wanted;
      _plan.sessions.push_back(merge::PutSession{*local, wanted});
      if (!_pending(Kind::session, *local)) _agree(Kind::session, *local, fields, stampsOf(entity));
    }
    _plan.sessions.push_back(trackedOn);
    return;
  }
  const auto made = _newRow();
  _plan.sessions.push_back(merge::PutSession{made, wanted});
  _rows.sessions.emplace(made, wanted);
  _remember(Kind::session, id, made, fields, stampsOf(entity));
  auto madeOn = trackedOn;
  madeOn.session = made;
  _plan.sessions.push_back(madeOn);
}

}  // namespace

std::string sessionFieldsText(const LocalRows::Session& session,
                              const std::optional<std::string>& project,
                              const std::optional<std::string>& task) {
  // Exactly what the JSON library writes of the object, without building
  // it: a merge writes one for each of ten years' sessions.
  std::string out = "{\"active_ms\":" + std::to_string(session.activeMs) +
                    ",\"ended_ms\":" + std::to_string(session.endedMs) +
                    ",\"idle_ms\":" + std::to_string(session.idleMs);
  if (!session.words.note.empty()) out += ",\"note\":" + nlohmann::json(session.words.note).dump();
  if (project) {
    out += ",\"project\":";
    appendId(out, *project);
  }
  out += ",\"started_ms\":" + std::to_string(session.startedMs);
  if (!session.words.tags.empty()) out += ",\"tags\":" + nlohmann::json(session.words.tags).dump();
  if (task) {
    out += ",\"task\":";
    appendId(out, *task);
  }
  out += '}';
  return out;
}

MergePlan planMerge(const ReplicaState& state, LocalRows rows,
                    const std::set<ReplicaState::Key>* onlySessions, const std::string& ownDevice) {
  Planner planner(state, std::move(rows), ownDevice);
  if (onlySessions != nullptr) {
    for (const auto& key : *onlySessions) {
      const auto found = state.entities().find(key);
      if (key.first == Kind::session && found != state.entities().end())
        planner.session(key.second, found->second);
    }
    return planner.take();
  }
  planner.projects();
  planner.tasks();
  for (const auto& [key, entity] : state.entities()) {
    if (key.first == Kind::session) planner.session(key.second, entity);
  }
  return planner.take();
}

}  // namespace vimo
