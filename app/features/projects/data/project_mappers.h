/*
 * Converts between database rows and the domain's projects and tasks, with the creation time
 * supplied by the caller because the domain types carry none.
 */
#pragma once

#include "app/core/time/local_date_time.h"
#include "app/database/tables/projects_table.h"
#include "app/features/projects/domain/project.h"

namespace vimo {

struct ProjectRowMapper {
  static Project toEntity(const db::ProjectRow& row) {
    return {row.id, row.name, row.color, row.archived};
  }
};

struct ProjectCompanionMapper {
  static db::ProjectsCompanion toCompanion(const Project& project, LocalDateTime now) {
    db::ProjectsCompanion row;
    // Empty for a project being created. One being put back brings its old id, so the tasks and
    // sessions that name it find it again.
    row.id = project.id;
    row.name = project.name;
    row.color = project.color;  // present, possibly NULL
    row.archived = project.archived;
    row.createdAt = now.millisecondsSinceEpoch();
    return row;
  }
};

struct TaskRowMapper {
  static Task toEntity(const db::TaskRow& row) {
    return {row.id, row.projectId, row.name, row.archived};
  }
};

struct TaskCompanionMapper {
  static db::TasksCompanion toCompanion(const Task& task, LocalDateTime now) {
    db::TasksCompanion row;
    // Empty for a new task, the old id for one put back, as with projects.
    row.id = task.id;
    row.projectId = task.projectId;
    row.name = task.name;
    row.archived = task.archived;
    row.createdAt = now.millisecondsSinceEpoch();
    return row;
  }
};

}  // namespace vimo
