#pragma once

#include <vector>

#include "app/features/sync/domain/sync_change.h"

namespace vimo {

// One device's records folded into one record per register: for each
// entity, its latest restoration, its latest removal and one put of every
// field's latest value with that value's stamp. Read with any other
// records, the snapshot shows what the records it replaces show, so a
// device may replace its own files by it. `records`: every record of one
// device, all its own.
std::vector<SyncChange> snapshotOf(const std::vector<SyncChange>& records);

}  // namespace vimo
