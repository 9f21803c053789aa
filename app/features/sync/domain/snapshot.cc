/*
 * Folds a device's records by replaying them into a ReplicaState and writing its registers back
 * out as changes. The newest put's stamp is tracked beside it, because fieldsStamp can lag behind
 * when a put carries only fields with older stamps.
 */
#include "app/features/sync/domain/snapshot.h"

#include <map>
#include <set>

#include "app/features/sync/domain/replica_state.h"

namespace vimo {

std::vector<SyncChange> snapshotOf(const std::vector<SyncChange>& records) {
  ReplicaState state;
  // Each entity's newest put: what it says of the fields it does not name
  // (empty as of its stamp) the snapshot's put says too.
  std::map<ReplicaState::Key, HlcStamp> newestPut;
  for (const auto& record : records) {
    state.apply(record);
    if (record.op != SyncChange::Op::put) continue;
    auto& newest = newestPut[{record.kind, record.id}];
    if (newest < record.stamp) newest = record.stamp;
  }
  std::vector<SyncChange> snapshot;
  for (const auto& [key, entity] : state.entities()) {
    const auto& [kind, id] = key;
    if (entity.restoredAt)
      snapshot.emplace_back(kind, id, SyncChange::Op::restore, *entity.restoredAt);
    if (entity.removedAt)
      snapshot.emplace_back(kind, id, SyncChange::Op::remove, *entity.removedAt);
    if (!entity.known()) continue;
    // Found for every known entity: only a put makes one known, and each put was noted above.
    const auto& stamp = newestPut.at(key);
    std::set<std::string> names;
    for (const auto& [name, value] : entity.fields.items()) names.insert(name);
    for (const auto& [name, fieldStamp] : entity.fieldStamps) names.insert(name);
    std::map<std::string, HlcStamp> fieldStamps;
    for (const auto& name : names) {
      // A put at 5 and one at 9 that changed only the name become one put at 9, which lists the
      // other fields at 5.
      if (entity.stampOf(name) != stamp) fieldStamps.emplace(name, entity.stampOf(name));
    }
    snapshot.emplace_back(kind, id, SyncChange::Op::put, stamp, entity.fields,
                          std::move(fieldStamps));
  }
  return snapshot;
}

}  // namespace vimo
