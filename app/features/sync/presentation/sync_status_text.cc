/*
 * Turns the sync state into the sentences a person reads, with the wording taken from the
 * localizations and only the choice and order of sentences made here. The settings text returns
 * early while one fact outweighs the others, and otherwise gathers one line per fact. No function
 * keeps state or asks a clock: the present time comes in as an argument, so it must be on the same
 * clock as the stored instants.
 */
#include "app/features/sync/presentation/sync_status_text.h"

#include <cstdio>

namespace vimo {
namespace {

// The break goes before a line, not after it, so the text has no trailing break and stays empty
// when nothing is added. trackingElsewhereLine hides its label on that emptiness.
void addLine(std::string& text, const std::string& line) {
  if (!text.empty()) text += "\n";
  text += line;
}

std::string hoursAndMinutes(LocalDateTime when) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", when.hour(), when.minute());
  return text;
}

// A start on another day than today is said with its date, as dates are
// written in the program's fields.
std::string startText(const SyncStatus::Elsewhere& other) {
  if (other.today) return hoursAndMinutes(other.since);
  // "2024-03-07 " is 11 characters and a terminator, so 16 are enough. The space at the end parts
  // the date from the time added below.
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d ", other.since.year(), other.since.month(),
                other.since.day());
  return date + hoursAndMinutes(other.since);
}

}  // namespace

// Each step rounds down: 59 seconds is "just now", 119 minutes is 1 hour, 47 hours (2820 minutes)
// is 1 day. A negative span, from an instant later than now, also falls under the first test.
std::string agoText(Duration ago, const AppLocalizations& texts) {
  const auto minutesAgo = std::chrono::duration_cast<std::chrono::minutes>(ago).count();
  if (minutesAgo < 1) return texts.justNow();
  if (minutesAgo < 60) return texts.minutesAgo(minutesAgo);
  if (minutesAgo < 24 * 60) return texts.hoursAgo(minutesAgo / 60);
  return texts.daysAgo(minutesAgo / (24 * 60));
}

std::string syncStatusText(const SyncSetup& setup, const SyncStatus& status, LocalDateTime now,
                           const AppLocalizations& texts) {
  // Tested before the status, so with sync off not even a renewed id is mentioned.
  if (!setup.on()) return texts.syncOffHint();
  // Said from the moment the new id is taken, first sync under it or not.
  const std::string renewed = status.idRenewed ? "\n" + texts.syncIdRenewed() : "";
  // Until the first sync has run there is nothing to say yet.
  if (!status.synced) return texts.nothingReceivedYet() + renewed;
  // The folder outweighs what follows: while it is unavailable, the last receipt, waiting changes
  // and device lines are left out.
  if (!status.folderAvailable) return texts.syncFolderUnavailable() + renewed;
  std::string text;
  if (status.lastReceived) {
    const auto from = status.lastReceivedFrom ? status.nameOf(*status.lastReceivedFrom) : "";
    addLine(text, texts.lastReceivedFrom(from, agoText(now - *status.lastReceived, texts)));
  } else {
    addLine(text, texts.nothingReceivedYet());
  }
  if (status.problem) addLine(text, texts.syncWriteProblem());
  // Added as a line of its own here; `renewed` carries its own break and serves the early returns
  // above.
  if (status.idRenewed) addLine(text, texts.syncIdRenewed());
  if (status.waiting > 0)
    addLine(text, texts.changesWaiting(static_cast<long long>(status.waiting)));
  for (const auto& device : status.newer) addLine(text, texts.deviceNewer(status.nameOf(device)));
  for (const auto& device : status.unreadable)
    addLine(text, texts.deviceUnreadable(status.nameOf(device)));
  for (const auto& device : status.impossible)
    addLine(text, texts.deviceImpossibleSessions(status.nameOf(device)));
  return text;
}

std::string syncRefusalText(SyncSetupRefusal why, const std::string& folder,
                            const AppLocalizations& texts) {
  switch (why) {
    case SyncSetupRefusal::folderNotAbsolute:
      return texts.syncFolderNotAbsolute();
    case SyncSetupRefusal::folderMissing:
      return texts.syncFolderMissing(folder);
    case SyncSetupRefusal::nameEmpty:
      return texts.deviceNameEmpty();
    case SyncSetupRefusal::nameTooLong:
      return texts.deviceNameTooLong();
    case SyncSetupRefusal::nameNotText:
      return texts.deviceNameNotText();
  }
  // Reached only by a value that matches no case above.
  return texts.deviceNameNotText();
}

std::string trackingElsewhereText(const SyncStatus& status, const AppLocalizations& texts) {
  std::string text;
  for (const auto& other : status.trackingElsewhere)
    addLine(text, texts.trackingElsewhere(status.nameOf(other.device), startText(other)));
  return text;
}

}  // namespace vimo
