/*
 * Tests the decisions of a merge without a database. Each case applies its records to a new
 * ReplicaState, fills a LocalRows by hand, and hands both to `planMerge`. The steps of the plan
 * are then turned into short lines by `described` and compared, in order, with the lines expected.
 * Rows that do not exist yet have negative ids, so that later steps can name them.
 */
#include "app/features/sync/domain/merge_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace vimo {
namespace {

using Kind = SyncChange::Kind;
using Op = SyncChange::Op;

// Where two records share an id, the one at kLater is the one that holds; renames and removals use
// it to follow a put at kMade.
const HlcStamp kMade{1000, 0, "laptop"};
const HlcStamp kLater{2000, 0, "laptop"};

SyncChange project(const std::string& id, const std::string& name, const HlcStamp& at = kMade) {
  return {Kind::project, id, Op::put, at, {{"name", name}, {"archived", false}}};
}

// An empty id leaves its field out altogether, so a session without a project has no `project` key
// and not an empty one.
SyncChange session(const std::string& id, const std::string& projectId,
                   const std::string& taskId = {}) {
  nlohmann::json fields{{"started_ms", 100000},
                        {"ended_ms", 160000},
                        {"active_ms", 60000},
                        {"idle_ms", 0},
                        {"device", "laptop"}};
  if (!projectId.empty()) fields["project"] = projectId;
  if (!taskId.empty()) fields["task"] = taskId;
  return {Kind::session, id, Op::put, kMade, fields};
}

// Stamped kLater, so that it comes after the put of the same id in the cases that list both.
SyncChange removal(Kind kind, const std::string& id) { return {kind, id, Op::remove, kLater}; }

// The session `session(…)` makes, as a local row.
LocalRows::Session sessionRow(std::optional<PlanRow> project) {
  // The numbers have to stay equal to those in `session`: the case with nothing to write depends
  // on row and record showing the same times.
  return {100000, 160000, 60000, 0, project, std::nullopt, {}};
}

std::string row(PlanRow id) { return std::to_string(id); }

// One line per step, as a person reading the plan would say it.
std::string described(const merge::Step& step) {
  // std::visit needs an overload for each kind of step, so a step type added to the plan does not
  // compile here until it has a line of its own.
  struct Say {
    std::string operator()(const merge::PutProject& s) const {
      return "put project " + row(s.row) + " " + s.name + (s.archived ? " archived" : "");
    }
    std::string operator()(const merge::PutTask& s) const {
      return "put task " + row(s.row) + " of " + row(s.project) + " " + s.name;
    }
    // Prints the row, project and task but not the times, so a case that expects this line does
    // not check the times.
    std::string operator()(const merge::PutSession& s) const {
      return "put session " + row(s.row) + " of " +
             (s.fields.project ? row(*s.fields.project) : "none") + "/" +
             (s.fields.task ? row(*s.fields.task) : "none");
    }
    std::string operator()(const merge::RemoveProject& s) const {
      return "remove project " + row(s.row);
    }
    std::string operator()(const merge::RemoveTask& s) const { return "remove task " + row(s.row); }
    std::string operator()(const merge::RemoveSession& s) const {
      return "remove session " + row(s.row);
    }
    std::string operator()(const merge::FoldProject& s) const {
      return "fold project " + row(s.from) + " into " + row(s.into);
    }
    std::string operator()(const merge::FoldTask& s) const {
      return "fold task " + row(s.from) + " into " + row(s.into);
    }
    std::string operator()(const merge::TrackedOn& s) const {
      // A step without a device means the session was tracked on this one.
      return "session " + row(s.session) + " tracked on " + s.device.value_or("this device");
    }
    std::string operator()(const merge::Remember& s) const {
      return std::string("remember ") + kindName(s.kind) + " " + s.id + " as " + row(s.row);
    }
    std::string operator()(const merge::ForgetId& s) const {
      return std::string("forget ") + kindName(s.kind) + " " + s.id;
    }
    std::string operator()(const merge::ForgetRow& s) const {
      return std::string("forget ") + kindName(s.kind) + " row " + row(s.row);
    }
    std::string operator()(const merge::Tombstone& s) const {
      return std::string("keep ") + kindName(s.kind) + " " + s.id + " removed";
    }
    std::string operator()(const merge::Agree& s) const {
      return std::string("agree ") + kindName(s.kind) + " " + row(s.row);
    }
    std::string operator()(const merge::Clean& s) const {
      return std::string("clean ") + kindName(s.kind) + " " + row(s.row);
    }
  };
  return std::visit(Say{}, step);
}

std::vector<std::string> described(const MergePlan& plan) {
  std::vector<std::string> lines;
  // Projects and tasks come before the sessions that refer to them, and the expected lists follow
  // that order.
  for (const auto* steps : {&plan.targets, &plan.sessions}) {
    for (const auto& step : *steps) lines.push_back(described(step));
  }
  return lines;
}

// Ties a shared id to a local row, as an earlier sync would have left it. Two calls with the same
// row make two ids stand for it, which the folding cases need. By default the last agreed fields
// are an empty object; passing others makes the row count as agreed on those.
void name(LocalRows& rows, Kind kind, const std::string& id, PlanRow local,
          std::optional<std::string> agreed = std::string("{}")) {
  rows.idsOf(kind).remember(id, LocalRows::Id{local, std::move(agreed), false, std::nullopt});
}

// What the merge decides, for each road a sync meets: from the records
// read and the rows as they are, without a database.
TEST(MergePlanTest, DecidesFromTheRecordsAndTheRows) {
  struct Case {
    const char* what;
    std::vector<SyncChange> records;
    std::function<void(LocalRows&)> rows;
    std::set<ReplicaState::Key> onlySessions;  // empty: everything
    std::vector<std::string> expected;
  };
  // In the first case nothing exists locally, so ids count down as rows are planned: the project
  // is -1, the task -2 in project -1, and the session -3 with both.
  const std::vector<Case> cases{
      {"what the folder holds and this device lacks is made, each row naming the ones before",
       {project("p-a", "Admin"),
        {Kind::task, "t-a", Op::put, kMade, {{"name", "Mail"}, {"project", "p-a"}}},
        session("s-a", "p-a", "t-a")},
       [](LocalRows&) {},
       {},
       {"put project -1 Admin", "remember project p-a as -1", "clean project -1",
        "put task -2 of -1 Mail", "remember task t-a as -2", "clean task -2",
        "put session -3 of -1/-2", "remember session s-a as -3", "session -3 tracked on laptop"}},
      {"rows that show the records already: nothing to write",
       {project("p-a", "Admin"), session("s-a", "p-a")},
       [](LocalRows& rows) {
         name(rows, Kind::project, "p-a", 7);
         rows.projects[7] = {"Admin", false};
         // The agreed text is built from the same fields the record carries, with row 7 written as
         // the shared id `p-a`, so nothing is left to do for the session.
         name(rows, Kind::session, "s-a", 20,
              sessionFieldsText(sessionRow(7), std::string("p-a"), std::nullopt));
         rows.sessions[20] = sessionRow(7);
       },
       {},
       {}},
      {"a rename from the folder is written and agreed",
       {project("p-a", "Office", kLater)},
       [](LocalRows& rows) {
         name(rows, Kind::project, "p-a", 7);
         rows.projects[7] = {"Admin", false};
       },
       {},
       {"put project 7 Office", "agree project 7"}},
      {"a rename over a change of this device's not yet written is written, not agreed",
       {project("p-a", "Office", kLater)},
       [](LocalRows& rows) {
         name(rows, Kind::project, "p-a", 7);
         rows.projects[7] = {"Admin", false};
         // This mark is the one difference from the rows of the case above. The new name is still
         // written, but without the agree step, as the row has a change yet to be sent.
         rows.waiting.emplace(Kind::project, 7);
       },
       {},
       {"put project 7 Office"}},
      {"a same-named project of another device's is the one: this row folds into it",
       {project("p-a", "Admin"), project("p-b", "Admin")},
       [](LocalRows& rows) {
         // Rows 7 and 9 both show Admin. Row 9 is folded into 7 and `p-b` is then remembered as 7,
         // so both ids stand for the row that stays.
         name(rows, Kind::project, "p-a", 7);
         name(rows, Kind::project, "p-b", 9);
         rows.projects[7] = {"Admin", false};
         rows.projects[9] = {"Admin", false};
       },
       {},
       {"fold project 9 into 7", "remember project p-b as 7"}},
      {"a project folded into another's row once, now of a third's name, leaves the row as it is",
       {project("p-a", "Thesis"), project("p-b", "Thesis 2"), project("p-c", "Thesis 2", kLater)},
       [](LocalRows& rows) {
         // `p-a` and `p-c` share row 3, and `p-b` has row 1. The later name of `p-c` is the one
         // row 1 shows, so that id alone moves to row 1. Row 3 is still Thesis for `p-a` and is
         // not renamed.
         name(rows, Kind::project, "p-a", 3);
         name(rows, Kind::project, "p-c", 3);
         name(rows, Kind::project, "p-b", 1);
         rows.projects[3] = {"Thesis", false};
         rows.projects[1] = {"Thesis 2", false};
       },
       {},
       {"remember project p-c as 1"}},
      {"one of two ids a row stands for is removed: the row stays for the other",
       {project("p-a", "Admin"), project("p-b", "Admin"), removal(Kind::project, "p-b")},
       [](LocalRows& rows) {
         // Row 7 still stands for `p-a`, which nobody removed, so the plan only records that `p-b`
         // is gone.
         name(rows, Kind::project, "p-a", 7);
         name(rows, Kind::project, "p-b", 7);
         rows.projects[7] = {"Admin", false};
       },
       {},
       {"keep project p-b removed"}},
      {"a project removed elsewhere goes, its id kept as removed",
       {project("p-a", "Admin"), removal(Kind::project, "p-a")},
       [](LocalRows& rows) {
         // Here the removed id is the only one row 7 has, so the row goes with it.
         name(rows, Kind::project, "p-a", 7);
         rows.projects[7] = {"Admin", false};
       },
       {},
       {"remove project 7", "keep project p-a removed"}},
      {"a session removed elsewhere goes, its id kept as removed",
       {session("s-a", ""), removal(Kind::session, "s-a")},
       [](LocalRows& rows) {
         name(rows, Kind::session, "s-a", 20);
         rows.sessions[20] = sessionRow(std::nullopt);
       },
       {},
       {"remove session 20", "keep session s-a removed"}},
      // The sync shows this device's own changes too, written or not.
      {"a session deleted here, its removal not yet written: left for the next sync to send",
       {session("s-a", ""), removal(Kind::session, "s-a")},
       [](LocalRows& rows) {
         // The id is known but row 20 is not in `rows.sessions`, and the waiting mark says that
         // this device has yet to send the change. The next case has neither the mark nor a
         // removal record, and there the session is made again.
         name(rows, Kind::session, "s-a", 20);
         rows.waiting.emplace(Kind::session, 20);
       },
       {},
       {}},
      {"a session whose row is gone and whose id the folder still shows comes back",
       {session("s-a", "")},
       [](LocalRows& rows) { name(rows, Kind::session, "s-a", 20); },
       {},
       {"forget session s-a", "put session -1 of none/none", "remember session s-a as -1",
        "session -1 tracked on laptop"}},
      {"a sync that changed sessions only plans them alone",
       {project("p-a", "Office", kLater), session("s-b", "p-a")},
       [](LocalRows& rows) {
         // The later name Office is among the records, but only `s-b` was asked for, so no step
         // renames row 7. The row is still needed to turn `p-a` into a project for the session.
         name(rows, Kind::project, "p-a", 7);
         rows.projects[7] = {"Admin", false};
       },
       {{Kind::session, "s-b"}},
       {"put session -1 of 7/none", "remember session s-b as -1", "session -1 tracked on laptop"}},
  };
  for (const auto& test : cases) {
    ReplicaState state;
    // Applied in the order listed to a state made new for each case, so no case sees the records
    // of another.
    for (const auto& record : test.records) state.apply(record);
    LocalRows rows;
    test.rows(rows);
    // The rows are moved into the plan and must not be read afterwards. A null pointer asks for
    // everything, which is what an empty set in a case means. This device is `desk` and the
    // records come from `laptop`, hence the steps that say where a session was tracked.
    const auto plan = planMerge(state, std::move(rows),
                                test.onlySessions.empty() ? nullptr : &test.onlySessions, "desk");
    // Compares whole lists, so an extra step or a changed order fails as well as a missing one.
    EXPECT_EQ(described(plan), test.expected) << test.what;
  }
}

}  // namespace
}  // namespace vimo
