/*
 * Pins the exact sentences shown for a sync status in English and French. Statuses are built by
 * copying one healthy status and changing a few fields, then compared as whole strings, so the
 * order of the lines and the newlines between them are checked too. Device ids in a status become
 * names through its names map, and an id without an entry is shown as it is.
 */
#include "app/features/sync/presentation/sync_status_text.h"

#include <gtest/gtest.h>

#include "tests/support/texts.h"

namespace vimo {
namespace {

TEST(SyncStatusTextTest, SaysWhatWasLastReceivedOrWhyNothingCanBeInBothLanguages) {
  // A fixed now keeps the ages exact: two minutes before it must read "2 minutes ago".
  const auto now = LocalDateTime::local(2026, 12, 16, 10);
  const SyncSetup on{"/home/me/Sync", "desktop", "desk-2"};
  SyncStatus received;
  received.synced = true;
  received.folderAvailable = true;
  received.devices = {"lap-1", "old-3"};
  received.names = {{"lap-1", "laptop"}};
  received.lastReceived = now - minutes(2);
  received.lastReceivedFrom = "lap-1";
  // Every trouble at once, to fix the order of the lines. lap-1 is in two lists and gets a line
  // for each. The 26 hours read as "1 day ago", since only whole days count, and the text of
  // problem does not appear in the expected sentences.
  SyncStatus troubled = received;
  troubled.lastReceived = now - std::chrono::hours(26);
  troubled.newer = {"lap-1"};
  troubled.unreadable = {"old-3"};  // named by its id: it never said its name readably
  troubled.impossible = {"lap-1"};
  troubled.problem = "No space left on device";
  troubled.waiting = 3;
  troubled.idRenewed = true;
  // Still holds a last reception, so this case shows that a missing folder takes precedence over
  // it.
  SyncStatus gone = received;
  gone.folderAvailable = false;
  // Synced but with nothing received, which must read the same as a status that has never synced.
  SyncStatus quiet = received;
  quiet.lastReceived.reset();
  quiet.lastReceivedFrom.reset();

  const struct {
    SyncSetup setup;
    SyncStatus status;
    std::string english;
    std::string french;
  } cases[] = {
      {SyncSetup{}, SyncStatus{},
       "Choose a folder that Syncthing, or any other tool, keeps the same on each of your "
       "machines: they then share one history.",
       "Choisissez un dossier que Syncthing, ou tout autre outil, garde identique sur chacune de "
       "vos machines : elles partagent alors un seul historique."},
      {on, SyncStatus{}, "Nothing received yet", "Rien reçu pour l’instant"},
      {on, quiet, "Nothing received yet", "Rien reçu pour l’instant"},
      {on, gone, "The folder is not available", "Le dossier n’est pas disponible"},
      {on, received, "Last received from laptop, 2 minutes ago",
       "Dernière réception de laptop, il y a 2 minutes"},
      {on, troubled,
       "Last received from laptop, 1 day ago\n"
       "This device's changes could not be written to the folder; they are kept and written at "
       "the next sync.\n"
       "Another device went by this device's sync id (a copied home folder?); this device now "
       "has one of its own.\n"
       "3 changes waiting to be written\n"
       "laptop runs a newer Vimo-vimo\n"
       "The data of old-3 could not be read\n"
       "Sessions from laptop that cannot be right were left out",
       "Dernière réception de laptop, il y a 1 jour\n"
       "Les changements de cet appareil n’ont pas pu être écrits dans le dossier ; ils sont gardés "
       "et écrits à la prochaine synchronisation.\n"
       "Un autre appareil utilisait l’identifiant de synchronisation de celui-ci (un dossier "
       "personnel copié ?) ; cet appareil a maintenant le sien.\n"
       "3 changements en attente d’écriture\n"
       "laptop utilise une version plus récente de Vimo-vimo\n"
       "Les données de old-3 n’ont pas pu être lues\n"
       "Des sessions impossibles venues de laptop ont été écartées"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(syncStatusText(c.setup, c.status, now, englishTexts()), c.english);
    EXPECT_EQ(syncStatusText(c.setup, c.status, now, frenchTexts()), c.french);
  }

  // Both sides of each change of unit: 59 seconds is still "just now", 60 minutes becomes an hour.
  // Ages round down, so 49 hours give 2 days, and one takes the singular.
  const struct {
    Duration ago;
    std::string text;
  } agos[] = {{std::chrono::seconds(59), "just now"},   {minutes(1), "1 minute ago"},
              {minutes(59), "59 minutes ago"},          {minutes(60), "1 hour ago"},
              {std::chrono::hours(23), "23 hours ago"}, {std::chrono::hours(49), "2 days ago"}};
  for (const auto& c : agos) EXPECT_EQ(agoText(c.ago, englishTexts()), c.text);
}

TEST(SyncStatusTextTest, NamesEachOtherDeviceTrackingNow) {
  SyncStatus status;
  status.names = {{"lap-1", "laptop"}};
  // pc-2 has no entry in names and is therefore shown by its id. The expected lines follow the
  // order of this list.
  status.trackingElsewhere = {{"lap-1", LocalDateTime::local(2026, 12, 16, 9, 30)},
                              {"pc-2", LocalDateTime::local(2026, 12, 16, 14, 5)}};
  EXPECT_EQ(trackingElsewhereText(status, englishTexts()),
            "Tracking on laptop since 09:30\nTracking on pc-2 since 14:05");
  EXPECT_EQ(trackingElsewhereText(SyncStatus{}, frenchTexts()), "");
  // Leaves only lap-1, so the text is a single line with no newline after it.
  status.trackingElsewhere.pop_back();
  EXPECT_EQ(trackingElsewhereText(status, frenchTexts()), "Suivi sur laptop depuis 09:30");
  // Started on another day than the reader's today: its day is said.
  status.trackingElsewhere = {{"lap-1", LocalDateTime::local(2026, 12, 15, 23, 43), false}};
  // No current time is passed in: the false in the entry, left at its default in the cases above,
  // is what brings the date into the text.
  EXPECT_EQ(trackingElsewhereText(status, englishTexts()),
            "Tracking on laptop since 2026-12-15 23:43");
  EXPECT_EQ(trackingElsewhereText(status, frenchTexts()),
            "Suivi sur laptop depuis 2026-12-15 23:43");
}

}  // namespace
}  // namespace vimo
