/*
 * Checks the rules for what a person may enter in the sync setup, a folder and a device name, and
 * the round trip of a live record through its encoded form. The setup checks answer with an empty
 * optional for accepted input and a specific refusal otherwise, so each table row pins the reason
 * as well as the verdict.
 */
#include "app/features/sync/domain/sync_setup.h"

#include <gtest/gtest.h>

#include "app/features/sync/domain/live_record.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(SyncSetupTest, TakesAFolderThatIsThereAndANameThatIsText) {
  testing::TempHome home;
  const auto folder = home.root() / "Sync";
  std::filesystem::create_directories(folder);
  // A path that exists without being a directory is refused with the same folderMissing as one
  // that is absent.
  const auto file = home.root() / "a-file";
  { std::ofstream(file) << "x"; }

  // "Sync" names the folder created above, yet is refused for its form: a relative path depends on
  // the working directory.
  const struct {
    std::string folder;
    std::optional<SyncSetupRefusal> why;
  } folders[] = {
      {"", std::nullopt},  // off
      {folder.string(), std::nullopt},
      {"Sync", SyncSetupRefusal::folderNotAbsolute},
      {(home.root() / "missing").string(), SyncSetupRefusal::folderMissing},
      {file.string(), SyncSetupRefusal::folderMissing},
  };
  for (const auto& c : folders) EXPECT_EQ(checkSyncFolder(c.folder), c.why) << c.folder;

  // 64 x's pass; the added é makes 65 characters or 66 bytes, too long by either count. Blanks
  // alone count as empty, and the last name ends in a byte that is not complete UTF-8.
  const struct {
    std::string name;
    std::optional<SyncSetupRefusal> why;
  } names[] = {
      {"laptop", std::nullopt},
      {"Bureau de Zoé ☕", std::nullopt},
      {std::string(64, 'x'), std::nullopt},
      {std::string(32, 'x') + std::string(32, 'x') + "é", SyncSetupRefusal::nameTooLong},
      {"", SyncSetupRefusal::nameEmpty},
      {"   ", SyncSetupRefusal::nameEmpty},
      {"two\nlines", SyncSetupRefusal::nameNotText},
      {"bell\a", SyncSetupRefusal::nameNotText},
      {"caf\xe9", SyncSetupRefusal::nameNotText},
  };
  for (const auto& c : names) EXPECT_EQ(checkDeviceName(c.name), c.why) << c.name;
}

TEST(LiveRecordTest, ReadsBackWhatItWritesAndNothingElse) {
  LiveRecord tracking{"laptop-1", "Laptop \"A\"", 1000, 400};
  LiveRecord idle{"laptop-1", "laptop", 2000, std::nullopt};
  for (const auto& record : {tracking, idle})
    EXPECT_EQ(decodeLiveRecord(encodeLiveRecord(record), "laptop-1"), record);

  // After three inputs that are no record at all, each object has one field off: format, version,
  // device, name or the type of a time.
  const std::string rejected[] = {
      "",
      "not json",
      "[]",
      R"({"format":"vimo-vimo-sync","version":1,"device":"laptop-1","name":"l","written_ms":1,"tracking_since_ms":null})",
      R"({"format":"vimo-vimo-live","version":2,"device":"laptop-1","name":"l","written_ms":1,"tracking_since_ms":null})",
      // Another device's file copied into this one's folder is not believed.
      R"({"format":"vimo-vimo-live","version":1,"device":"desk-2","name":"l","written_ms":1,"tracking_since_ms":null})",
      R"({"format":"vimo-vimo-live","version":1,"device":"laptop-1","name":"a\nb","written_ms":1,"tracking_since_ms":null})",
      R"({"format":"vimo-vimo-live","version":1,"device":"laptop-1","name":"","written_ms":1,"tracking_since_ms":null})",
      R"({"format":"vimo-vimo-live","version":1,"device":"laptop-1","name":"l","written_ms":"1","tracking_since_ms":null})",
      R"({"format":"vimo-vimo-live","version":1,"device":"laptop-1","name":"l","written_ms":1,"tracking_since_ms":"9:30"})",
  };
  for (const auto& bytes : rejected)
    EXPECT_EQ(decodeLiveRecord(bytes, "laptop-1"), std::nullopt) << bytes;
}

}  // namespace
}  // namespace vimo
