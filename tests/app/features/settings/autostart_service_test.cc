#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;

TEST(AutostartServiceTest, WritesAndRemovesTheLoginEntry) {
  testing::TempHome home;
  LaunchAtStartupAutostartService service([&] { return home.root(); },
                                          [] { return std::filesystem::path("/opt/vimo/vimo-vimo"); });
  runUntilComplete(service.setEnabled(true));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath())) << "nothing happens before setup";
  EXPECT_EQ(runUntilComplete(service.isEnabled()), std::nullopt);

  runUntilComplete(service.setup());
  EXPECT_EQ(runUntilComplete(service.isEnabled()), false);
  runUntilComplete(service.setEnabled(true));
  EXPECT_EQ(service.entryPath(), home.root() / "config/autostart/Vimo-vimo.desktop");
  EXPECT_EQ(testing::readFile(service.entryPath()),
            "[Desktop Entry]\nType=Application\nName=Vimo-vimo\n"
            "Comment=Vimo-vimo startup script\nExec=/opt/vimo/vimo-vimo\n"
            "StartupNotify=false\nTerminal=false\n");
  EXPECT_EQ(runUntilComplete(service.isEnabled()), true);

  runUntilComplete(service.setEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath()));
  EXPECT_NO_THROW(runUntilComplete(service.setEnabled(false))) << "removing twice is fine";
}

TEST(AutostartServiceTest, FallsBackToDotConfigWithoutXdgConfigHome) {
  testing::TempHome home;
  testing::ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  LaunchAtStartupAutostartService service([&] { return home.root(); },
                                          [] { return std::filesystem::path("/usr/bin/vimo"); });
  runUntilComplete(service.setup());
  EXPECT_EQ(service.entryPath(), home.root() / ".config/autostart/Vimo-vimo.desktop");
}

TEST(AutostartServiceTest, QuotesAnExecutablePathWithSpaces) {
  testing::TempHome home;
  LaunchAtStartupAutostartService service([&] { return home.root(); },
                                          [] { return std::filesystem::path("/opt/my apps/vimo"); });
  runUntilComplete(service.setup());
  runUntilComplete(service.setEnabled(true));
  EXPECT_NE(testing::readFile(service.entryPath()).find("Exec=\"/opt/my apps/vimo\"\n"),
            std::string::npos);
  LaunchAtStartupAutostartService percent([&] { return home.root(); },
                                          [] { return std::filesystem::path("/opt/100%/vimo"); });
  runUntilComplete(percent.setup());
  runUntilComplete(percent.setEnabled(true));
  EXPECT_NE(testing::readFile(percent.entryPath()).find("Exec=/opt/100%%/vimo\n"), std::string::npos);
}

}  // namespace
}  // namespace vimo
