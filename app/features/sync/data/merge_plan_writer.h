#pragma once

#include <SQLiteCpp/Database.h>

#include <cstdint>

#include "app/features/sync/domain/merge_plan.h"

namespace vimo {

// Writes a merge plan into the local database and the ledger of global ids
// beside it, in the caller's transaction. What it writes is never sent back
// as this device's change: it decides nothing, the plan has.
// Returns how many rows changed.
int writeMergePlan(SQLite::Database& connection, const MergePlan& plan, std::int64_t nowMs);

}  // namespace vimo
