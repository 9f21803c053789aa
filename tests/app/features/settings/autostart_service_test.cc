/*
 * Runs the autostart service against a temporary home folder and checks the desktop entry it
 * leaves on disk: byte for byte, by substring, or through GLib's own parsers. Each test builds the
 * service from two callbacks, one giving the home folder and one the program's path, and awaits
 * every task before looking at the result. The file at entryPath() is the shared state:
 * setEnabled() writes or removes it and isEnabled() answers from it, but both need setup() to have
 * run first.
 */
#include <gio/gdesktopappinfo.h>
#include <glib.h>
#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;

TEST(AutostartServiceTest, WritesAndRemovesTheLoginEntry) {
  testing::TempHome home;
  LaunchAtStartupAutostartService service(
      [&] { return home.root(); }, [] { return std::filesystem::path("/opt/vimo/vimo-vimo"); });
  // This task completes without an error and without writing, so a caller that forgets setup()
  // gets no exception to warn it.
  runUntilComplete(service.setEnabled(true));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath())) << "nothing happens before setup";
  // The result has three states: nullopt before setup, then false or true. Code that treats
  // nullopt as false would take "not known yet" for "switched off".
  EXPECT_EQ(runUntilComplete(service.isEnabled()), std::nullopt);

  runUntilComplete(service.setup());
  EXPECT_EQ(runUntilComplete(service.isEnabled()), false);
  runUntilComplete(service.setEnabled(true));
  EXPECT_EQ(service.entryPath(), home.root() / "config/autostart/app.vimovimo.VimoVimo.desktop");
  // The whole file is compared, so key order and the final newline count too. Exec and TryExec
  // look alike here only because this path needs no quoting.
  EXPECT_EQ(testing::readFile(service.entryPath()),
            "[Desktop Entry]\nType=Application\nName=Vimo-vimo\n"
            "Comment=Vimo-vimo startup script\nExec=/opt/vimo/vimo-vimo\n"
            "TryExec=/opt/vimo/vimo-vimo\n"
            "Icon=app.vimovimo.VimoVimo\nStartupNotify=false\nTerminal=false\n");
  EXPECT_EQ(runUntilComplete(service.isEnabled()), true);

  runUntilComplete(service.setEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath()));
  EXPECT_NO_THROW(runUntilComplete(service.setEnabled(false))) << "removing twice is fine";
}

TEST(AutostartServiceTest, FallsBackToDotConfigWithoutXdgConfigHome) {
  testing::TempHome home;
  // Declared before the service, so the variable stays absent for as long as the service lives and
  // works out its path.
  testing::ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  LaunchAtStartupAutostartService service([&] { return home.root(); },
                                          [] { return std::filesystem::path("/usr/bin/vimo"); });
  runUntilComplete(service.setup());
  EXPECT_EQ(service.entryPath(), home.root() / ".config/autostart/app.vimovimo.VimoVimo.desktop");
}

// An entry an older version wrote under the program's name, pointing into a
// build tree: after the update there is one entry, the new one, for the
// program that runs now.
TEST(AutostartServiceTest, AnOlderEntryIsReplacedNotDuplicated) {
  testing::TempHome home;
  // This name differs from the one entryPath() gives, so writing the new entry can't overwrite the
  // old file; it has to be removed separately.
  const auto legacy = home.root() / "config/autostart/Vimo-vimo.desktop";
  testing::writeFile(
      legacy, "[Desktop Entry]\nType=Application\nExec=/home/me/src/build/bundle/vimo-vimo\n");
  LaunchAtStartupAutostartService service(
      [&] { return home.root(); }, [] { return std::filesystem::path("/usr/bin/vimo-vimo"); });
  // No setEnabled() call follows: setup() alone removes the old file and writes the new entry with
  // the current program's path.
  runUntilComplete(service.setup());
  EXPECT_FALSE(std::filesystem::exists(legacy));
  EXPECT_NE(testing::readFile(service.entryPath()).find("Exec=/usr/bin/vimo-vimo\n"),
            std::string::npos);
  EXPECT_EQ(runUntilComplete(service.isEnabled()), true) << "the user's choice stays";

  testing::writeFile(legacy, "[Desktop Entry]\n");  // one more left by an old copy
  // Switching off has to clear both names, or the old entry would still count as a login entry.
  runUntilComplete(service.setEnabled(false));
  EXPECT_FALSE(std::filesystem::exists(legacy));
  EXPECT_FALSE(std::filesystem::exists(service.entryPath()));
}

TEST(AutostartServiceTest, QuotesAnExecutablePathWithSpaces) {
  testing::TempHome home;
  LaunchAtStartupAutostartService service(
      [&] { return home.root(); }, [] { return std::filesystem::path("/opt/my apps/vimo"); });
  runUntilComplete(service.setup());
  runUntilComplete(service.setEnabled(true));
  // Unquoted, the space would split the command into "/opt/my" and "apps/vimo".
  EXPECT_NE(testing::readFile(service.entryPath()).find("Exec=\"/opt/my apps/vimo\"\n"),
            std::string::npos);
  // Both services share one home and so one entry file; this one replaces what the first wrote. In
  // Exec a single "%" starts a field code, so a literal one is doubled, and that alone calls for
  // no quotes.
  LaunchAtStartupAutostartService percent([&] { return home.root(); },
                                          [] { return std::filesystem::path("/opt/100%/vimo"); });
  runUntilComplete(percent.setup());
  runUntilComplete(percent.setEnabled(true));
  EXPECT_NE(testing::readFile(percent.entryPath()).find("Exec=/opt/100%%/vimo\n"),
            std::string::npos);
}

// What a desktop does with the entry: GLib reads the Exec string, splits it
// as a shell would and expands the field codes; the program it would start
// must be exactly the one that wrote the entry.
TEST(AutostartServiceTest, AwkwardExecutablePathsLaunchThemselves) {
  testing::TempHome home;
  // Spaces, "$", backticks, both kinds of quotes and backslashes matter to shell-style splitting,
  // "%" to field codes. The last name mixes several, which catches escapes applied in the wrong
  // order.
  const std::string names[] = {"my apps",     "a$HOME", "a`id`", "say \"hi\"",
                               "back\\slash", "100%",   "it's",  "all $`\"\\% of it"};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto folder = home.root() / "programs" / name;
    std::filesystem::create_directories(folder);
    const auto program = folder / "vimo-vimo";
    // A link to a real executable gives GLib a program it can find at the awkward path.
    std::filesystem::create_symlink("/bin/true", program);
    LaunchAtStartupAutostartService service([&] { return home.root(); }, [&] { return program; });
    runUntilComplete(service.setup());
    runUntilComplete(service.setEnabled(true));

    GKeyFile* entry = g_key_file_new();
    ASSERT_TRUE(
        g_key_file_load_from_file(entry, service.entryPath().c_str(), G_KEY_FILE_NONE, nullptr));
    GError* error = nullptr;
    // Undoes the first of three layers, the key file's own backslash escapes. Shell quoting and
    // doubled percent signs are undone below, in that order.
    gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", &error);
    EXPECT_EQ(error, nullptr) << "GLib interprets the Exec string: "
                              << (error ? error->message : "");
    g_clear_error(&error);
    ASSERT_NE(exec, nullptr);
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(exec, nullptr, &argv, nullptr)) << exec;
    ASSERT_EQ(g_strv_length(argv), 1u) << exec;
    std::string launched = argv[0];
    // Turns each "%%" into "%". For "100%%" the match is at 3, one sign is erased and the search
    // resumes at 4, past the sign that stays. Without that step, "%%%%" would shrink to "%"
    // instead of "%%".
    for (std::size_t at = 0; (at = launched.find("%%", at)) != std::string::npos; ++at) {
      launched.erase(at, 1);
    }
    EXPECT_EQ(launched, program.string());
    g_strfreev(argv);
    g_free(exec);
    // TryExec is a plain path with neither shell quoting nor field codes, so it is compared
    // straight after the key file's escapes are undone.
    gchar* tryExec = g_key_file_get_string(entry, "Desktop Entry", "TryExec", nullptr);
    ASSERT_NE(tryExec, nullptr);
    EXPECT_EQ(std::string(tryExec), program.string()) << "the program itself, to the letter";
    g_free(tryExec);
    g_key_file_free(entry);

    // GLib looks the program up before it expands "%%", so it can load no
    // entry for a path with "%" in it, however the entry is written.
    if (name.find('%') != std::string::npos) continue;
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(service.entryPath().c_str());
    EXPECT_NE(info, nullptr) << "GLib accepts the entry";
    if (info != nullptr) g_object_unref(info);
    // Uninstalled, the program leaves an entry the desktop skips.
    std::filesystem::remove(program);
    // Only the link was removed, not its target. GLib returns null when the TryExec program can't
    // be found, which is why the entry carries that key.
    info = g_desktop_app_info_new_from_filename(service.entryPath().c_str());
    EXPECT_EQ(info, nullptr) << "an entry for a removed program is not started";
    if (info != nullptr) g_object_unref(info);
  }
}

}  // namespace
}  // namespace vimo
