#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "app/features/sync/domain/replica_state.h"
#include "app/features/sync/domain/sync_change.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {

// A row of the local database as a merge plan names it: a row that exists,
// by its id; one the plan makes, by a negative number (-1 the first it
// makes, -2 the next), until the plan is written and it has an id.
using PlanRow = std::int64_t;

// What the local database holds that merging decides on: the global ids
// each row goes by, with what was last agreed with the folder, and the rows
// themselves. Read by the data layer, either all of it or what one sync's
// sessions touch; the plan changes its own copy as it goes, so that what it
// decides later sees what it decided before.
struct LocalRows {
  struct Id {
    PlanRow row = 0;
    // What the folder and this row agreed on last; none: nothing yet.
    std::optional<std::string> agreed;
    bool removed = false;
    // When each agreed field got its value (FieldStamps::text).
    std::optional<std::string> stamps;
  };
  struct Ids {
    std::unordered_map<std::string, Id> byId;
    // In order: the smallest names its row.
    std::unordered_map<PlanRow, std::set<std::string>> byRow;

    [[nodiscard]] std::optional<PlanRow> rowOf(const std::string& id) const;
    [[nodiscard]] const std::set<std::string>& of(PlanRow row) const;
    [[nodiscard]] std::optional<std::string> nameOf(std::optional<PlanRow> row) const;
    void remember(const std::string& id, Id given);
    void forgetId(const std::string& id);
    void forgetRow(PlanRow row);
  };
  struct Project {
    std::string name;
    bool archived = false;
  };
  struct Task {
    PlanRow project = 0;
    std::string name;
    bool archived = false;
  };
  // A stopped session (a running one is nobody's to merge yet).
  struct Session {
    std::int64_t startedMs = 0;
    std::int64_t endedMs = 0;
    std::int64_t activeMs = 0;
    std::int64_t idleMs = 0;
    std::optional<PlanRow> project;
    std::optional<PlanRow> task;
    SessionWords words;
    bool operator==(const Session&) const = default;
  };

  std::array<Ids, 3> ids;  // by SyncChange::Kind
  std::unordered_map<PlanRow, Project> projects;
  std::unordered_map<PlanRow, Task> tasks;
  std::unordered_map<PlanRow, Session> sessions;
  // The rows holding a change of this device's that the folder has not taken
  // yet: what a merge writes into them is not agreed, so the change is sent.
  std::set<std::pair<SyncChange::Kind, PlanRow>> waiting;

  Ids& idsOf(SyncChange::Kind kind) { return ids.at(static_cast<std::size_t>(kind)); }
  [[nodiscard]] const Ids& idsOf(SyncChange::Kind kind) const {
    return ids.at(static_cast<std::size_t>(kind));
  }
};

// The steps of a plan: what changes in the rows, and in the ledger of
// global ids beside them.
namespace merge {

// Made (row < 0) or made to hold these.
struct PutProject {
  PlanRow row = 0;
  std::string name;
  bool archived = false;
};
struct PutTask {
  PlanRow row = 0;
  PlanRow project = 0;
  std::string name;
  bool archived = false;
};
struct PutSession {
  PlanRow row = 0;
  LocalRows::Session fields;
};
// Taken away: its tasks with it, its sessions stay without a project, as
// when it is deleted here; a session tracking it now is told.
struct RemoveProject {
  PlanRow row = 0;
};
// Its sessions stay, without a task.
struct RemoveTask {
  PlanRow row = 0;
};
struct RemoveSession {
  PlanRow row = 0;
};
// The row is one with `into` (the same name from another device): what it
// holds moves there and it goes.
struct FoldProject {
  PlanRow from = 0;
  PlanRow into = 0;
};
struct FoldTask {
  PlanRow from = 0;
  PlanRow into = 0;
};
// The device a session was tracked on; none: this one.
struct TrackedOn {
  PlanRow session = 0;
  std::optional<std::string> device;
};

// The ledger: `id` names `row`, with what was agreed.
struct Remember {
  SyncChange::Kind kind{};
  std::string id;
  PlanRow row = 0;
  std::optional<std::string> agreed;
  std::optional<std::string> stamps;
};
struct ForgetId {
  SyncChange::Kind kind{};
  std::string id;
};
// Every id of the row.
struct ForgetRow {
  SyncChange::Kind kind{};
  PlanRow row = 0;
};
// Kept, marked removed as of `stamp`, so the removal can be sent again.
struct Tombstone {
  SyncChange::Kind kind{};
  std::string id;
  std::string stamp;
};
// Every id of the row agreed on `agreed`; the row is no longer a change of
// this device's to send.
struct Agree {
  SyncChange::Kind kind{};
  PlanRow row = 0;
  std::string agreed;
  std::string stamps;
};
struct Clean {
  SyncChange::Kind kind{};
  PlanRow row = 0;
};

using Step = std::variant<PutProject, PutTask, PutSession, RemoveProject, RemoveTask, RemoveSession,
                          FoldProject, FoldTask, TrackedOn, Remember, ForgetId, ForgetRow,
                          Tombstone, Agree, Clean>;

}  // namespace merge

struct MergePlan {
  // Projects, then tasks: each refers to the ones before.
  std::vector<merge::Step> targets;
  // Then sessions. Each is agreed as it is written, so the change log has
  // nothing to note of them.
  std::vector<merge::Step> sessions;
  // How many rows it makes (PlanRow -1 … -made).
  int made = 0;
};

// Makes the local rows what `state` (the folder's records) shows: adds what
// is missing, updates what differs, takes away what was removed. A project
// shown as another of the same name is that one. Rows `state` does not know
// are left alone. Planning against rows that already show `state` gives no
// row steps.
//
// `onlySessions`: the sessions one sync changed, when it changed nothing
// else; `rows` need hold only their ids and rows then, and every project's
// and task's ids. `ownDevice`: this device's name; a session its records
// say was tracked on another is that device's.
MergePlan planMerge(const ReplicaState& state, LocalRows rows,
                    const std::set<ReplicaState::Key>* onlySessions, const std::string& ownDevice);

// Exactly the text a session's agreed fields are kept as (keys in order, no
// spaces), project and task named by their rows' global ids.
std::string sessionFieldsText(const LocalRows::Session& session,
                              const std::optional<std::string>& project,
                              const std::optional<std::string>& task);

}  // namespace vimo
