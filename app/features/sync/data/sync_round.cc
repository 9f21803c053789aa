#include "app/features/sync/data/sync_round.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "app/database/change_log.h"
#include "app/features/sync/data/own_files.h"
#include "app/features/sync/data/sync_ledger.h"
#include "app/features/sync/domain/received_change.h"
#include "app/features/sync/domain/replica_state.h"
#include "app/features/sync/domain/snapshot.h"

namespace vimo {

namespace {

// A device's own files beyond this many are replaced by one snapshot: a
// machine that joins reads a few files, not one per sync of ten years.
constexpr std::size_t kCompactFrom = 32;

// Replaces this device's own files by one snapshot of their records. The
// snapshot is kept and written first, the old files retired, deleted, then
// forgotten: cut short anywhere, the folder holds every record at least
// once and the next sync finishes the deletion.
//
// The largest file (ten years' snapshot) is left out while the others are
// much smaller than it: rewriting it every few dozen syncs would hold the
// database worker for a second each time. It is folded in once they have
// grown to a quarter of it.
void compactOwnFiles(SyncFolder& folder, OwnFiles& ownFiles, HybridClock& clock, std::int64_t nowMs,
                     SyncFolder::ReadMarks& marks, const std::vector<std::string>& names) {
  std::vector<std::pair<std::uintmax_t, std::string>> sized;
  std::uintmax_t total = 0;
  for (const auto& name : names) {
    std::error_code error;
    const auto size = std::filesystem::file_size(folder.root() / folder.deviceId() / name, error);
    if (error) return;
    sized.emplace_back(size, name);
    total += size;
  }
  std::sort(sized.begin(), sized.end());
  std::vector<std::string> chosen;
  const bool leaveLargest = !sized.empty() && (total - sized.back().first) * 4 < sized.back().first;
  for (std::size_t i = 0; i + (leaveLargest ? 1 : 0) < sized.size(); ++i)
    chosen.push_back(sized[i].second);
  const auto own = folder.readOwn(&chosen);
  if (own.unreadableFiles != 0 || own.newerFormat || own.fileNames.size() < 2) return;
  const auto snapshot = snapshotOf(own.changes);
  if (snapshot.empty()) return;
  const auto name = SyncFolder::fileNameFor(clock.stamp(nowMs));
  ownFiles.keep(name);
  try {
    folder.write(name, snapshot, &marks, own.fileNames);
  } catch (const std::exception& error) {
    ownFiles.forget({name});
    g_printerr("vimo: sync: the snapshot of this device's files was not written: %s\n",
               error.what());
    return;
  }
  ownFiles.retire(own.fileNames);
  folder.removeOwn(own.fileNames);
  ownFiles.forget(own.fileNames);
}

// Whether a file another device's folder held, and this device's syncs
// read, is gone without a snapshot there that holds its records (the folder
// deleted, an older copy of it put back): what was read from it is no longer
// what the folder shows, and the sync reads the folder as it is rather than
// remember it. Files folded into a snapshot are not missed, and forgotten.
bool lostWhatItRead(SyncFolder::ReadMarks& marks, const SyncFolder& folder) {
  const auto own = (folder.root() / folder.deviceId()).string() + "/";
  std::set<std::string> replaced;  // full paths
  std::vector<std::string> gone;
  for (const auto& [path, mark] : marks) {
    if (path.rfind(own, 0) == 0) continue;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
      gone.push_back(path);
      continue;
    }
    const auto place = std::filesystem::path(path).parent_path();
    for (const auto& name : mark.replaces) replaced.insert((place / name).string());
  }
  // A snapshot written since the last sync holds them, if any does: its
  // header says so.
  std::set<std::filesystem::path> looked;
  for (const auto& path : gone) {
    if (replaced.count(path) != 0) continue;
    const auto place = std::filesystem::path(path).parent_path();
    if (!looked.insert(place).second) continue;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(place, error)) {
      const auto name = entry.path().filename().string();
      if (!SyncFolder::isChangeFileName(name) || marks.count(entry.path().string()) != 0) continue;
      for (const auto& held : SyncFolder::replacedBy(entry.path()))
        replaced.insert((place / held).string());
    }
  }
  bool lost = false;
  for (const auto& path : gone) {
    if (replaced.count(path) == 0)
      lost = true;
    else
      marks.erase(path);  // its records are in the snapshot, read or to be read
  }
  return lost;
}

SyncRoundResult syncOnce(SQLite::Database& connection, SyncFolder& folder, HybridClock& clock,
                         std::int64_t nowMs, const std::string& deviceName, SyncRoundMemory& memory,
                         bool everything) {
  SyncRoundResult result;
  result.folderAvailable = folder.available();
  if (!result.folderAvailable) return result;

  auto& state = memory.state;
  // What this sync changes in the state: only those rows can need writing.
  std::set<ReplicaState::Key> touched;
  auto take = [&](SyncChange&& change) {
    if (everything) {
      state.apply(std::move(change));  // every row is written: none is told apart
      return;
    }
    const auto kind = change.kind;
    auto id = change.id;
    if (state.apply(std::move(change))) touched.insert({kind, std::move(id)});
  };
  // The change log stamps changes as they are made, from the clock kept in
  // the file: this clock is after every stamp it gave, and it is after every
  // stamp this one learns (below).
  const auto logged = db::lastLoggedStamp(connection);
  clock.observe(HlcStamp{logged.wallMs, logged.counter, folder.deviceId()}, nowMs);
  std::optional<HlcStamp> newest;
  OwnFiles ownFiles(connection);
  // What this device's own folder holds now: nothing when it is gone.
  std::vector<std::string> ownNames;
  for (auto& device : folder.readEveryDevice(&memory.marks)) {
    const bool other = device.device != folder.deviceId();
    if (!other) {
      ownNames = device.fileNames;
      // Files from before their names were kept are this device's own.
      if (!ownFiles.kept()) {
        ownFiles.adopt(device.fileNames);
      } else if (const auto strangers = ownFiles.notWrittenHere(device.fileNames);
                 !strangers.empty()) {
        g_printerr(
            "vimo: sync: %s in this device's folder was written by another device with "
            "the same id\n",
            strangers.front().c_str());
        result.idTaken = true;
      }
    }
    for (auto& change : device.changes) {
      if (checkReceived(change, nowMs) == ReceivedVerdict::impossible) {
        ++memory.impossibleSessions[device.device];
        continue;
      }
      clock.observe(change.stamp, nowMs);
      for (const auto& [field, stamp] : change.fieldStamps) clock.observe(stamp, nowMs);
      if (other && (!newest || *newest < change.stamp)) {
        newest = change.stamp;
        result.newestFrom = device.device;
      }
      take(std::move(change));
    }
    if (other) {
      device.changes.clear();  // applied; the status line needs only the counts
      result.others.push_back(std::move(device));
    }
  }

  // Files a snapshot replaced that a sync cut short left behind.
  if (!result.idTaken) {
    if (const auto retired = ownFiles.retired(); !retired.empty()) {
      folder.removeOwn(retired);
      ownFiles.forget(retired);
    }
  }
  SyncLedger ledger(connection);
  // The folder is checked, not remembered: files this device wrote that are
  // no longer there (the folder deleted and made again, an older copy of it
  // restored, another folder chosen) are written again, whole.
  if (!result.idTaken) {
    if (const auto lost = ownFiles.lostFrom(ownNames); !lost.empty()) {
      g_printerr(
          "vimo: sync: %zu of this device's files are gone from the folder; its history "
          "is written again\n",
          lost.size());
      // In this order: a crash between the two only sends it all once more.
      ledger.resendEverything();
      ownFiles.markLost(lost);
      result.healed = true;
    }
  }
  // Read whole, the folder is checked for what anyone's records lost: this
  // device sends again what it knows and the folder no longer holds.
  if (everything && !result.idTaken && !result.healed) ledger.resendWhatTheFolderLacks(state);
  // Two devices writing into one folder would each take the other's changes
  // for its own: nothing more is written under this id.
  // Sending the history again, nothing is passed over for being known: what
  // this sync remembers of the folder is what the folder lost.
  const auto changes = result.idTaken ? std::vector<SyncChange>{}
                                      : ledger.exportChanges(clock, nowMs, deviceName,
                                                             result.healed ? nullptr : &state);
  if (!changes.empty()) {
    const auto name = SyncFolder::fileNameFor(clock.stamp(nowMs));
    bool landed = false;
    try {
      ownFiles.keep(name);
      folder.write(name, changes, &memory.marks);
      landed = true;
      ledger.markWritten(changes);
      result.changesWritten = changes.size();
    } catch (const std::exception& error) {
      result.writeError = error.what();
      result.changesWaiting = changes.size();
      // A file that never landed is not one of this device's to look for.
      if (!landed) ownFiles.forget({name});
      g_printerr("vimo: sync: %s\n", error.what());
    }
    // Shown as they are here whether or not they could be written: the rows
    // already hold them.
    for (const auto& change : changes) take(SyncChange(change));
    if (!result.writeError && ownNames.size() + 1 >= kCompactFrom)
      compactOwnFiles(folder, ownFiles, clock, nowMs, memory.marks, ownNames);
  }
  // What the state now shows of this device's unwritten changes is not what
  // the folder holds: a next sync that started from it would take them for
  // the folder's and never send them. It starts from the folder again.
  db::advanceLogClock(connection, clock.last().wallMs, clock.last().counter);
  const bool forget = result.writeError.has_value();
  result.impossibleSessions = memory.impossibleSessions;
  result.rowsChanged = ledger.applyShown(state, nowMs, everything ? nullptr : &touched, deviceName);
  if (forget) memory = SyncRoundMemory{};
  return result;
}

}  // namespace

SyncRoundResult runSyncRound(SQLite::Database& connection, SyncFolder& folder, HybridClock& clock,
                             std::int64_t nowMs, const std::string& deviceName,
                             SyncRoundMemory* memory) {
  if (memory == nullptr) {
    SyncRoundMemory once;
    return syncOnce(connection, folder, clock, nowMs, deviceName, once, true);
  }
  if (lostWhatItRead(memory->marks, folder)) *memory = SyncRoundMemory{};
  // The first sync of a memory writes every row the records show (rows may
  // have changed here since any earlier run); later ones only what changed.
  const bool everything = memory->marks.empty();
  try {
    return syncOnce(connection, folder, clock, nowMs, deviceName, *memory, everything);
  } catch (...) {
    *memory = SyncRoundMemory{};
    throw;
  }
}

}  // namespace vimo
