#include "app/features/sync/data/sync_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using Kind = SyncChange::Kind;
using Op = SyncChange::Op;

// The smallest valid change, without fields. `device` goes into the stamp and has to match the
// folder and file it is written to, or the change is refused.
SyncChange removal(const std::string& device, std::int64_t wall, const std::string& id) {
  return {Kind::session, id, Op::remove, {wall, 0, device}, nlohmann::json::object()};
}

// A file of `changes`, named as a sync names it.
void writeNamed(SyncFolder& folder, const std::vector<SyncChange>& changes) {
  folder.write(SyncFolder::fileNameFor(changes.front().stamp), changes);
}

class SyncFolderTest : public ::testing::Test {
 protected:
  std::filesystem::path root() const { return home.root() / "Sync"; }
  void SetUp() override {
    std::filesystem::create_directories(root());
    SyncFolder::mark(root());
  }
  testing::TempHome home;
};

TEST_F(SyncFolderTest, EachDeviceWritesItsOwnFolderAndReadsTheOthers) {
  SyncFolder laptop(root(), "laptop-1");
  SyncFolder desktop(root(), "desktop-2");
  writeNamed(laptop, {removal("laptop-1", 10, "a"), removal("laptop-1", 11, "b")});
  writeNamed(laptop, {removal("laptop-1", 20, "c")});
  writeNamed(desktop, {removal("desktop-2", 15, "d")});
  const auto seenByDesktop = desktop.readOthers();
  ASSERT_EQ(seenByDesktop.size(), 1u) << "its own folder is not read back";
  EXPECT_EQ(seenByDesktop[0].device, "laptop-1");
  EXPECT_EQ(seenByDesktop[0].files, 2u);
  ASSERT_EQ(seenByDesktop[0].changes.size(), 3u);
  EXPECT_EQ(seenByDesktop[0].changes[2].id, "c") << "files in the order they were written";
  // Written whole: no temporary name is left behind.
  for (const auto& file : std::filesystem::directory_iterator(root() / "laptop-1"))
    EXPECT_EQ(file.path().extension(), SyncFolder::kExtension) << file.path();
}

// What a synchronisation tool and other programs leave in the folder.
TEST_F(SyncFolderTest, TemporaryNamesAreSkippedAndConflictCopiesRead) {
  SyncFolder laptop(root(), "laptop-1");
  writeNamed(laptop, {removal("laptop-1", 10, "a")});
  const auto written = encodeSyncFile("laptop-1", {removal("laptop-1", 10, "a")});
  const auto other = encodeSyncFile("laptop-1", {removal("laptop-1", 30, "conflict")});
  const auto folder = root() / "laptop-1";
  for (const char* ignored : {".syncthing.changes-11-0.vvsync.tmp", "~changes-12-0.vvsync",
                              "changes-13-0.vvsync.part", ".changes-14-0.vvsync", "notes.txt"}) {
    testing::writeFile(folder / ignored,
                       encodeSyncFile("laptop-1", {removal("laptop-1", 99, ignored)}));
  }
  testing::writeFile(
      folder / "changes-000000000000010-000000000.sync-conflict-20261216-101010-ABCDEFG.vvsync",
      other);
  std::filesystem::create_symlink("/etc/passwd", folder / "link.vvsync");
  // Not a device's folder at all.
  testing::writeFile(root() / ".stfolder" / "x.vvsync", written);
  testing::writeFile(root() / "not a device!" / "x.vvsync", written);

  const auto seen = SyncFolder(root(), "desktop-2").readOthers();
  ASSERT_EQ(seen.size(), 1u);
  std::vector<std::string> ids;
  for (const auto& change : seen[0].changes) ids.push_back(change.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "conflict"}));
}

TEST_F(SyncFolderTest, AHostileOrVanishedFolderHarmsNothing) {
  const auto good = encodeSyncFile("laptop-1", {removal("laptop-1", 10, "a")});
  testing::writeFile(root() / "laptop-1" / "changes-1-0.vvsync", good);
  // Another device's file copied into this folder, a damaged line, a newer
  // format, something that is not ours.
  testing::writeFile(root() / "laptop-1" / "changes-2-0.vvsync",
                     encodeSyncFile("tablet-3", {removal("tablet-3", 10, "x")}));
  auto damaged =
      encodeSyncFile("laptop-1", {removal("laptop-1", 20, "b"), removal("laptop-1", 21, "c")});
  damaged[damaged.rfind("\"c\"") + 1] = 'z';
  testing::writeFile(root() / "laptop-1" / "changes-3-0.vvsync", damaged);
  testing::writeFile(root() / "laptop-1" / "changes-4-0.vvsync",
                     "{\"format\":\"vimo-vimo-sync\",\"version\":7,\"device\":\"laptop-1\"}\n");
  testing::writeFile(root() / "laptop-1" / "changes-5-0.vvsync", std::string("\x00\x01\x02", 3));

  const auto seen = SyncFolder(root(), "desktop-2").readOthers();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].changes.size(), 2u) << "a and b";
  EXPECT_EQ(seen[0].skippedLines, 1u);
  EXPECT_EQ(seen[0].unreadableFiles, 2u);
  EXPECT_TRUE(seen[0].newerFormat);

  // The folder gone (unmounted): nothing read, nothing written, nothing made.
  std::filesystem::remove_all(root());
  SyncFolder desktop(root(), "desktop-2");
  EXPECT_FALSE(desktop.available());
  EXPECT_TRUE(desktop.readOthers().empty());
  EXPECT_THROW(writeNamed(desktop, {removal("desktop-2", 1, "x")}), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(root()));

  for (const char* bad : {"", "../up", "a/b", "with space", ".hidden"}) {
    EXPECT_FALSE(SyncFolder::validDeviceId(bad)) << bad;
  }
  EXPECT_FALSE(SyncFolder::validDeviceId(std::string(65, 'a')));
  EXPECT_THROW(SyncFolder(root(), "../x"), std::invalid_argument);
}

// A link planted where the program writes, or its own folder made a link,
// never makes it write outside its folder.
TEST_F(SyncFolderTest, LinksInTheOwnFolderAreNeverWrittenThrough) {
  const auto outside = home.root() / "precious.txt";
  testing::writeFile(outside, "keep me\n");
  SyncFolder laptop(root(), "laptop-1");
  writeNamed(laptop, {removal("laptop-1", 10, "a")});
  const auto folder = root() / "laptop-1";
  // The old fixed temporary names, as links to the precious file.
  for (const char* planted : {".changes-20-0.vvsync.part", ".live.json.part"})
    std::filesystem::create_symlink(outside, folder / planted);
  writeNamed(laptop, {removal("laptop-1", 20, "b")});
  laptop.writeLive(LiveRecord{"laptop-1", "Laptop", 20, std::nullopt});
  EXPECT_EQ(testing::readFile(outside), "keep me\n");
  EXPECT_EQ(laptop.readEveryDevice().at(0).changes.size(), 2u);

  // The own folder replaced by a link: refused, said, and nothing written.
  const auto elsewhere = home.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::rename(folder, home.root() / "moved-away");
  std::filesystem::create_directory_symlink(elsewhere, folder);
  try {
    writeNamed(laptop, {removal("laptop-1", 30, "c")});
    ADD_FAILURE() << "written through a link";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("not a folder of its own"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(laptop.writeLive(LiveRecord{"laptop-1", "Laptop", 30, std::nullopt}),
               std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  SyncFolder desktop(root(), "desktop-2");
  EXPECT_TRUE(desktop.readOthers().empty()) << "a device folder that is a link is not read";
}

// A share that is not mounted leaves its bare mount point: not the folder.
TEST_F(SyncFolderTest, OnlyAMarkedFolderIsUsedAndAFolderInUseBeforeMarksIsMarked) {
  const auto mountPoint = home.root() / "share";
  std::filesystem::create_directories(mountPoint);
  SyncFolder laptop(mountPoint, "laptop-1");
  EXPECT_FALSE(laptop.available());
  EXPECT_THROW(writeNamed(laptop, {removal("laptop-1", 10, "a")}), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(mountPoint)) << "nothing written into the mount point";

  // Mounted, and used since before folders were marked: another device's
  // folder is in it. Marked then, and used.
  std::filesystem::create_directories(mountPoint / "desktop-2");
  EXPECT_TRUE(laptop.available());
  EXPECT_TRUE(std::filesystem::is_regular_file(mountPoint / SyncFolder::kMarkerName));
  std::filesystem::remove_all(mountPoint / "desktop-2");
  EXPECT_TRUE(laptop.available()) << "the marker says so from now on";
  EXPECT_TRUE(SyncFolder::mark(mountPoint)) << "marking a marked folder is no failure";
}

}  // namespace
}  // namespace vimo
