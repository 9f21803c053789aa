#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/features/sync/domain/sync_change.h"

namespace vimo {

// One file of changes as a device writes it into its own folder: a header
// line, then one change a line, each behind the checksum of its text, so a
// damaged or truncated line is found and skipped alone. Text (JSON Lines):
// a person can read what travels.
//   {"format":"vimo-vimo-sync","version":1,"device":"<id>"}
//   <16 hex digits of the line's SHA-256> {"k":"session","i":"…","o":"put","s":"…","f":{…}}
inline constexpr int kSyncFormatVersion = 1;

// Within version 1, what a put of a session names. Revision 2 (the header's
// "revision", which readers of revision 1 pass over) adds the session's
// "note" and "tags": left out of a put, they are empty as of its stamp, as
// every field is. A put of revision 1 was written by a program that knew
// nothing of them, so it says nothing of them either: its fields never
// empty a note another device wrote.
inline constexpr int kSyncRecordRevision = 2;

// `replaces`: for a snapshot, the names of the files of this device whose
// records it holds (in the header, as "replaces"), so a reader that sees
// them go knows nothing went with them.
std::string encodeSyncFile(const std::string& device, const std::vector<SyncChange>& changes,
                           const std::vector<std::string>& replaces = {});

struct DecodedSyncFile {
  enum class Status { ok, foreign, newer };
  Status status = Status::foreign;
  std::string device;
  int version = 0;
  int revision = 1;
  std::vector<SyncChange> changes;
  // A snapshot's: the files whose records it holds.
  std::vector<std::string> replaces;
  // Lines that failed their checksum, could not be read, or claim another
  // device than the file's: skipped, counted.
  std::size_t skippedLines = 0;
};

// Never throws: a file that is not ours is `foreign`, one from a newer
// format `newer` (left alone, its changes unread).
DecodedSyncFile decodeSyncFile(const std::string& bytes);

}  // namespace vimo
