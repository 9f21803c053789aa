/*
 * Checks how `resolveAppSupportDirectory` chooses a folder from two optional base directories and
 * two names, first over a table of inputs, then with folders present on disk.
 */
#include "app/core/platform/app_support_directory.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(AppSupportDirectoryTest, FollowsTheDataHomeAndTheIdentifier) {
  testing::TempHome home;
  const auto root = home.root().string();
  struct Case {
    AppSupportDirectoryInputs inputs;
    std::string expected;
  };
  // An empty first directory counts as an absent one: both fall back to .local/share under the
  // second. Without an identifier the last name is used, and without either directory the answer
  // is empty.
  const Case cases[] = {
      {{root + "/xdg", root, "app.id", "vimo-vimo"}, root + "/xdg/app.id"},
      {{"", root, "app.id", "vimo-vimo"}, root + "/.local/share/app.id"},
      {{std::nullopt, root, "app.id", "vimo-vimo"}, root + "/.local/share/app.id"},
      {{std::nullopt, root, std::nullopt, "vimo-vimo"}, root + "/.local/share/vimo-vimo"},
      {{std::nullopt, std::nullopt, "app.id", "vimo-vimo"}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveAppSupportDirectory(c.inputs).string(), c.expected);
  }
}

TEST(AppSupportDirectoryTest, AnExistingExecutableFolderWinsOnlyWhileTheIdFolderIsMissing) {
  testing::TempHome home;
  const AppSupportDirectoryInputs inputs{home.dataHome().string(), std::nullopt, "app.id",
                                         "vimo-vimo"};
  // The inputs stay the same throughout; only the disk changes between the two calls, so the
  // answer must come from looking at the folders anew.
  std::filesystem::create_directories(home.dataHome() / "vimo-vimo");
  EXPECT_EQ(resolveAppSupportDirectory(inputs), home.dataHome() / "vimo-vimo");
  std::filesystem::create_directories(home.dataHome() / "app.id");
  EXPECT_EQ(resolveAppSupportDirectory(inputs), home.dataHome() / "app.id");
}

}  // namespace
}  // namespace vimo
