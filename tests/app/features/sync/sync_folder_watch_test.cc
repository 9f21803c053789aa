#include "app/features/sync/data/sync_folder_watch.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "app/features/sync/data/sync_folder.h"
#include "app/features/sync/domain/sync_file.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// Runs the loop until `done` holds or 10 s have passed.
template <class Condition>
bool within10s(Condition done) {
  const auto deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
  return done();
}

// Lets the kernel's notices of the last changes arrive and be handled.
void settle() {
  const auto until = g_get_monotonic_time() + G_USEC_PER_SEC / 5;
  while (g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
}

void writeChanges(const std::filesystem::path& folder, const std::string& device) {
  const SyncChange removal{
      SyncChange::Kind::session, "s-1", SyncChange::Op::remove, {10, 0, device}, {}};
  testing::writeFile(folder / ".part", encodeSyncFile(device, {removal}));
  std::filesystem::rename(folder / ".part", folder / "changes-10-0.vvsync");
}

// A folder filled with made-up device folders takes no kernel watch for each,
// neither at start nor as they appear, and a real device arriving later is
// still heard.
TEST(SyncFolderWatchTest, OnlyFoldersWithRecordsAndTheNewestFewAreWatched) {
  testing::TempHome home;
  const auto root = home.root() / "Sync";
  std::filesystem::create_directories(root / "desktop-2");
  writeChanges(root / "desktop-2", "desktop-2");
  for (int i = 0; i < 3000; ++i)
    std::filesystem::create_directory(root / ("made-up-" + std::to_string(i)));
  // One that claims another device's records is not one with records.
  std::filesystem::create_directory(root / "liar-1");
  writeChanges(root / "liar-1", "desktop-2");

  int changes = 0;
  SyncFolderWatch watch(root, [&] { ++changes; });
  EXPECT_EQ(watch.watchedDeviceFolders(), 1u) << "the one device with records";

  for (int i = 0; i < 300; ++i)
    std::filesystem::create_directory(root / ("later-" + std::to_string(i)));
  settle();
  EXPECT_LE(watch.watchedDeviceFolders(), 1u + SyncFolderWatch::kNewFoldersWatched);

  // A device joins: its folder first, its first file a moment later.
  std::filesystem::create_directory(root / "laptop-1");
  ASSERT_TRUE(within10s([&] { return watch.watchedDeviceFolders() >= 2; }));
  const int before = changes;
  writeChanges(root / "laptop-1", "laptop-1");
  EXPECT_TRUE(within10s([&] { return changes > before; })) << "its file was heard";
  // Now it holds records: more made-up folders do not push it out.
  for (int i = 0; i < 50; ++i)
    std::filesystem::create_directory(root / ("after-" + std::to_string(i)));
  settle();
  const int later = changes;
  testing::writeFile(root / "laptop-1" / ".part", "");
  std::filesystem::rename(root / "laptop-1" / ".part", root / "laptop-1" / "changes-20-0.vvsync");
  EXPECT_TRUE(within10s([&] { return changes > later; })) << "still watched";

  // Its files deleted (the folder emptied, an older copy put back): heard,
  // so that the device whose files they were writes them again.
  settle();
  const int whole = changes;
  std::filesystem::remove(root / "laptop-1" / "changes-20-0.vvsync");
  EXPECT_TRUE(within10s([&] { return changes > whole; })) << "a file gone was heard";
  settle();
  const int folderThere = changes;
  std::filesystem::remove_all(root / "laptop-1");
  EXPECT_TRUE(within10s([&] { return changes > folderThere; })) << "a folder gone was heard";
}

}  // namespace
}  // namespace vimo
