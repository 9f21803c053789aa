/*
 * Describes the projects and tasks tables as full rows for reading and as partial rows for
 * writing. In a partial row an empty optional leaves its column out of the statement, so the
 * schema's default applies on insert.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/database/sql_value.h"

namespace vimo::db {

// The fields' order is part of the contract: read fills them by position.
struct ProjectRow {
  static constexpr const char* kTable = "projects";

  std::int64_t id = 0;
  std::string name;
  std::optional<std::string> color;
  bool archived = false;
  std::int64_t createdAt = 0;

  static ProjectRow read(RowCursor& row);
  friend bool operator==(const ProjectRow&, const ProjectRow&) = default;
};

struct ProjectsCompanion {
  static constexpr const char* kTable = "projects";

  std::optional<std::int64_t> id{};
  std::optional<std::string> name{};
  // Two levels: outer empty omits the column, outer set with inner empty writes NULL, and both set
  // writes the text.
  std::optional<std::optional<std::string>> color{};
  std::optional<bool> archived{};
  std::optional<std::int64_t> createdAt{};

  [[nodiscard]] PresentColumns presentColumns() const;
  [[nodiscard]] const char* missingRequiredColumn() const;
  friend bool operator==(const ProjectsCompanion&, const ProjectsCompanion&) = default;
};

struct TaskRow {
  static constexpr const char* kTable = "tasks";

  std::int64_t id = 0;
  // The schema declares no foreign key, so SQLite doesn't check that this project exists.
  std::int64_t projectId = 0;
  std::string name;
  bool archived = false;
  std::int64_t createdAt = 0;

  static TaskRow read(RowCursor& row);
  friend bool operator==(const TaskRow&, const TaskRow&) = default;
};

struct TasksCompanion {
  static constexpr const char* kTable = "tasks";

  std::optional<std::int64_t> id{};
  std::optional<std::int64_t> projectId{};
  std::optional<std::string> name{};
  std::optional<bool> archived{};
  std::optional<std::int64_t> createdAt{};

  [[nodiscard]] PresentColumns presentColumns() const;
  [[nodiscard]] const char* missingRequiredColumn() const;
  friend bool operator==(const TasksCompanion&, const TasksCompanion&) = default;
};

}  // namespace vimo::db
