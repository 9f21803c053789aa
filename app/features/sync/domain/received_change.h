#pragma once

#include <cstdint>

#include "app/features/sync/domain/sync_change.h"

namespace vimo {

// A change read from the folder is checked as this device checks its own
// rows before it stores them: whatever another machine (or a crafted file)
// wrote, what it adds to today's total must be a session that could have
// happened.
enum class ReceivedVerdict {
  take,
  // A session that cannot be right: a part of it negative, more time active
  // and idle than it spans (beyond a second of rounding), an end before its
  // start, or a time more than a day beyond the reader's clock. Left out.
  impossible,
};

// Also takes out a device name that this device would refuse for itself (too
// long, not text, a control or direction character): the session keeps its
// times and shows with no device's name, as a live file with such a name is
// not shown.
ReceivedVerdict checkReceived(SyncChange& change, std::int64_t readerNowMs);

}  // namespace vimo
