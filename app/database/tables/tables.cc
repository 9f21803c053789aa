/*
 * Moves sessions, projects and tasks between SQL and their structs. Each read takes columns by
 * name from the cursor, while presentColumns lists just the columns a companion has set, so an
 * absent one is left out instead of written as NULL. presentColumns does not check for required
 * columns; a caller that needs a complete row has to ask missingRequiredColumn itself.
 */
#include "app/database/tables/projects_table.h"
#include "app/database/tables/work_sessions_table.h"

namespace vimo::db {
namespace {

// For a nullable column T is itself an optional, and only the outer layer is tested here: an
// endedAt holding an empty inner value is still listed, an unset endedAt is not.
template <class T>
void addIfPresent(PresentColumns& out, const char* column, const std::optional<T>& value) {
  if (value) out.push_back({column, toSql(*value)});
}

}  // namespace

// The values fill the members by position, and most are integers, so a swapped pair would still
// compile.
WorkSessionRow WorkSessionRow::read(RowCursor& s) {
  return {requireInt(s, "id"),        requireInt(s, "started_at"), optionalInt(s, "ended_at"),
          requireInt(s, "active_ms"), requireInt(s, "idle_ms"),    optionalInt(s, "project_id"),
          optionalInt(s, "task_id"),  requireInt(s, "created_at"), textIfSelected(s, "note"),
          textIfSelected(s, "tags")};
}

PresentColumns WorkSessionsCompanion::presentColumns() const {
  PresentColumns out;
  addIfPresent(out, "id", id);
  addIfPresent(out, "started_at", startedAt);
  addIfPresent(out, "ended_at", endedAt);
  addIfPresent(out, "active_ms", activeMs);
  addIfPresent(out, "idle_ms", idleMs);
  addIfPresent(out, "project_id", projectId);
  addIfPresent(out, "task_id", taskId);
  addIfPresent(out, "created_at", createdAt);
  addIfPresent(out, "note", note);
  addIfPresent(out, "tags", tags);
  return out;
}

// With both absent, started_at is the one reported.
const char* WorkSessionsCompanion::missingRequiredColumn() const {
  if (!startedAt) return "started_at";
  if (!createdAt) return "created_at";
  return nullptr;
}

// Positional as well: the order must match ProjectRow's members. Only color may be NULL.
ProjectRow ProjectRow::read(RowCursor& s) {
  return {requireInt(s, "id"), requireText(s, "name"), optionalText(s, "color"),
          requireBool(s, "archived"), requireInt(s, "created_at")};
}

PresentColumns ProjectsCompanion::presentColumns() const {
  PresentColumns out;
  addIfPresent(out, "id", id);
  addIfPresent(out, "name", name);
  addIfPresent(out, "color", color);
  addIfPresent(out, "archived", archived);
  addIfPresent(out, "created_at", createdAt);
  return out;
}

const char* ProjectsCompanion::missingRequiredColumn() const {
  if (!name) return "name";
  if (!createdAt) return "created_at";
  return nullptr;
}

TaskRow TaskRow::read(RowCursor& s) {
  return {requireInt(s, "id"), requireInt(s, "project_id"), requireText(s, "name"),
          requireBool(s, "archived"), requireInt(s, "created_at")};
}

PresentColumns TasksCompanion::presentColumns() const {
  PresentColumns out;
  addIfPresent(out, "id", id);
  addIfPresent(out, "project_id", projectId);
  addIfPresent(out, "name", name);
  addIfPresent(out, "archived", archived);
  addIfPresent(out, "created_at", createdAt);
  return out;
}

// Stops at the first gap: a companion with just a name reports project_id, not created_at.
const char* TasksCompanion::missingRequiredColumn() const {
  if (!projectId) return "project_id";
  if (!name) return "name";
  if (!createdAt) return "created_at";
  return nullptr;
}

}  // namespace vimo::db
