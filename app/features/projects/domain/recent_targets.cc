/*
 * Turns a session history into a short list of targets to switch to. Sessions with a project are
 * ordered by start, latest first, then walked until the limit is reached, skipping the exception,
 * repeats and targets that the given lists no longer hold.
 */
#include "app/features/projects/domain/recent_targets.h"

#include <algorithm>

#include "app/features/projects/domain/target_name.h"

namespace vimo {
namespace {

bool hasTask(const std::map<std::int64_t, std::vector<Task>>& tasks, std::int64_t projectId,
             std::int64_t taskId) {
  const auto list = tasks.find(projectId);
  return list != tasks.end() && std::any_of(list->second.begin(), list->second.end(),
                                            [&](const Task& t) { return t.id == taskId; });
}

}  // namespace

std::vector<RecentTarget> recentTargets(const std::vector<WorkSession>& sessions,
                                        const std::vector<Project>& projects,
                                        const std::map<std::int64_t, std::vector<Task>>& tasks,
                                        std::optional<RecentTarget> except, std::size_t limit) {
  std::vector<const WorkSession*> latestFirst;
  for (const auto& session : sessions) {
    if (session.projectId) latestFirst.push_back(&session);
  }
  // Stable, so sessions with equal starts keep the order they came in.
  std::stable_sort(latestFirst.begin(), latestFirst.end(),
                   [](const auto* a, const auto* b) { return a->startedAt > b->startedAt; });
  std::vector<RecentTarget> found;
  const auto same = [](const RecentTarget& target, const WorkSession& session) {
    // The task counts too: a project alone and the same project with a task are two targets.
    return target.projectId == *session.projectId && target.taskId == session.taskId;
  };
  for (const auto* session : latestFirst) {
    if (found.size() >= limit) break;
    if (except && same(*except, *session)) continue;
    if (std::any_of(found.begin(), found.end(), [&](const auto& t) { return same(t, *session); }))
      continue;
    // Archived or deleted: gone from the board, so from here.
    auto name = targetName(projects, tasks, session->projectId, session->taskId);
    if (!name) continue;
    // targetName falls back to the project's name when it can't find the task, so without this
    // check an archived task would be listed under its project's name alone.
    if (session->taskId && !hasTask(tasks, *session->projectId, *session->taskId)) continue;
    found.push_back({*session->projectId, session->taskId, std::move(*name)});
  }
  return found;
}

}  // namespace vimo
