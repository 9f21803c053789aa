#pragma once

#include <cstdint>
#include <optional>

#include "app/database/sql_session.h"

namespace vimo::db {

// Where a project's or a task's row went when sync merged it into another
// row (a same-named one from another device) or took it away (removed on
// another device): kept in the same transaction as the change, so that a
// session tracking it since before still finds its target when it is stored,
// after a crash too.
enum class RelinkKind { project, task };

// `to` empty: the row was taken away. What was relinked to `from` follows it.
void recordRelink(SqlSession& sql, RelinkKind kind, std::int64_t from,
                  std::optional<std::int64_t> to, std::int64_t madeMs);
// Every task row of `project`, taken away with it.
void recordTasksTakenAway(SqlSession& sql, std::int64_t project, std::int64_t madeMs);

struct RelinkTarget {
  std::optional<std::int64_t> project;
  std::optional<std::int64_t> task;
  bool operator==(const RelinkTarget&) const = default;
};
// The target of a session that started at `sinceMs`, as it is now: only what
// was relinked after that start applies (a row id freed by a merge may be
// given to a new row later). A task taken away keeps its project; a project
// taken away takes its task with it.
RelinkTarget followRelinks(SqlSession& sql, RelinkTarget target, std::int64_t sinceMs);

}  // namespace vimo::db
