#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/database/sql_value.h"

namespace vimo::db {

// One row of work_sessions. Instants are epoch milliseconds, durations
// milliseconds.
struct WorkSessionRow {
  static constexpr const char* kTable = "work_sessions";

  std::int64_t id = 0;
  std::int64_t startedAt = 0;
  std::optional<std::int64_t> endedAt;
  std::int64_t activeMs = 0;
  std::int64_t idleMs = 0;
  std::optional<std::int64_t> projectId;
  std::optional<std::int64_t> taskId;
  std::int64_t createdAt = 0;
  // The note, and the tags as a JSON array of strings; empty for none.
  std::string note{};
  std::string tags{};

  static WorkSessionRow read(RowCursor& row);
  friend bool operator==(const WorkSessionRow&, const WorkSessionRow&) = default;
};

// A partial row: the outer optional says whether the column is present, the
// inner one (for nullable columns) whether it holds NULL.
struct WorkSessionsCompanion {
  static constexpr const char* kTable = "work_sessions";

  std::optional<std::int64_t> id{};
  std::optional<std::int64_t> startedAt{};
  std::optional<std::optional<std::int64_t>> endedAt{};
  std::optional<std::int64_t> activeMs{};
  std::optional<std::int64_t> idleMs{};
  std::optional<std::optional<std::int64_t>> projectId{};
  std::optional<std::optional<std::int64_t>> taskId{};
  std::optional<std::int64_t> createdAt{};
  std::optional<std::string> note{};
  std::optional<std::string> tags{};

  [[nodiscard]] PresentColumns presentColumns() const;
  // The first required column that is absent, or nullptr.
  [[nodiscard]] const char* missingRequiredColumn() const;
  friend bool operator==(const WorkSessionsCompanion&, const WorkSessionsCompanion&) = default;
};

}  // namespace vimo::db
