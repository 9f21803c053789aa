/*
 * Exercises how settings are read from, seeded into and written to one JSON file in a temporary
 * home, first through the repository and later through the key-value store beneath it. Many tests
 * plant raw text in the file, open a store on it, and then compare typed readings or the bytes on
 * disk. A store works from the copy it read at its start, so planted contents have to be in place
 * before the store opens. Disk failures come from a file system whose steps can be told to fail,
 * and whatever a store reports is gathered in a shared list that tests count.
 */
#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/key_value_store.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/fault_injecting_file_system.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using nlohmann::json;
using std::chrono::hours;

class SettingsRepositoryTest : public ::testing::Test {
 protected:
  // Tests reach the store's file through this path, and its neighbours by adding a suffix such as
  // .tmp or .corrupt- and a date.
  std::filesystem::path file() const { return home.dataHome() / "app" / "settings.json"; }

  // Each call gives an independent store with its own copy of the file, which is how a test plays
  // a restart or a second program. The callback captures this, so a store must not outlive the
  // fixture.
  std::shared_ptr<KeyValueStore> openStore() {
    return std::make_shared<KeyValueStore>(
        file(), time, [this](const std::string& line) { lines.push_back(line); });
  }
  // Shows what is on disk now, not what a store holds in memory. Parsing throws on invalid JSON,
  // which fails the calling test.
  json fileJson() const { return json::parse(testing::readFile(file())); }

  testing::TempHome home;
  // The fixed clock also names the copy kept of a damaged file: 9:30 on 15 December 2026 becomes
  // 20261215-093000.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9, 30)};
  // Shared by the stores a test opens, so a test that counts reports after an earlier phase clears
  // it first.
  std::vector<std::string> lines;
};

TEST_F(SettingsRepositoryTest, AFreshUserReadsTheDefaults) {
  SharedPrefsSettingsRepository repo(openStore());
  EXPECT_EQ(runUntilComplete(repo.idleThreshold()), seconds(300));
  EXPECT_EQ(runUntilComplete(repo.dailyGoal()), minutes(0));
  EXPECT_EQ(runUntilComplete(repo.awayQuestionAfter()), minutes(5));
  EXPECT_EQ(runUntilComplete(repo.reminderMode()), ReminderMode::off);
  EXPECT_EQ(runUntilComplete(repo.eyeRestInterval()), minutes(20));
  EXPECT_EQ(runUntilComplete(repo.pomodoroWork()), minutes(25));
  EXPECT_EQ(runUntilComplete(repo.pomodoroBreak()), minutes(5));
  // False is the reading for a missing key, not what a new user ends up with: seeding stores true
  // for the weekly report and for closing to the tray.
  EXPECT_FALSE(runUntilComplete(repo.weeklyReportEnabled()));
  EXPECT_FALSE(runUntilComplete(repo.globalHotkeyEnabled()));
  EXPECT_FALSE(runUntilComplete(repo.closeToTray()));
  EXPECT_FALSE(runUntilComplete(repo.autostartEnabled()));
  EXPECT_EQ(runUntilComplete(repo.languageCode()), "system");
  EXPECT_FALSE(std::filesystem::exists(file())) << "reading writes nothing";
}

TEST_F(SettingsRepositoryTest, FirstRunSeedsOnceInOrder) {
  auto store = openStore();
  SharedPrefsSettingsRepository repo(store);
  EXPECT_TRUE(runUntilComplete(repo.seedFirstRunDefaultsIfNeeded()));
  // Compared as text because equality of parsed objects ignores the order of members, and the
  // order is part of what is checked: the first-run mark comes after the values it vouches for.
  EXPECT_EQ(testing::readFile(file()),
            R"({"vimo.close_to_tray":true,"vimo.weekly_report_enabled":true,)"
            R"("vimo.reminder_mode":"eyeRest","vimo.first_run_done":true})");
  // The count catches a second seeding that writes identical bytes, which comparing the contents
  // would miss.
  const auto writes = store->writeCount();
  EXPECT_FALSE(runUntilComplete(repo.seedFirstRunDefaultsIfNeeded()));
  EXPECT_EQ(store->writeCount(), writes);

  // A new process reads what the first one wrote.
  SharedPrefsSettingsRepository reopened(openStore());
  EXPECT_FALSE(runUntilComplete(reopened.seedFirstRunDefaultsIfNeeded()));
  EXPECT_EQ(runUntilComplete(reopened.reminderMode()), ReminderMode::eyeRest);
}

TEST_F(SettingsRepositoryTest, AutostartIsRevokedExactlyOnce) {
  // Autostart is on and there is no mark that it was ever revoked, the one state in which the call
  // has something to do.
  testing::writeFile(file(), R"({"vimo.autostart":true})");
  SharedPrefsSettingsRepository repo(openStore());
  EXPECT_TRUE(runUntilComplete(repo.revokeUnconsentedAutostartIfNeeded()));
  EXPECT_FALSE(runUntilComplete(repo.autostartEnabled()));
  EXPECT_EQ(fileJson()["vimo.autostart_unconsented_revoked"], true);

  runUntilComplete(repo.setAutostartEnabled(true));  // the user's own choice
  // The mark left by the first call decides here, not the value of the setting, so a choice made
  // since then is kept.
  EXPECT_FALSE(runUntilComplete(repo.revokeUnconsentedAutostartIfNeeded()));
  EXPECT_TRUE(runUntilComplete(repo.autostartEnabled()));
}

TEST_F(SettingsRepositoryTest, StoredTextsAndTypesAreReadStrictly) {
  // Each row gives both readings, so a row about one setting also checks that the other falls back
  // to its default, off or 300 seconds.
  struct Case {
    const char* content;
    ReminderMode mode;
    std::int64_t idleSeconds;
  };
  const Case cases[] = {
      {R"({"vimo.reminder_mode":"pomodoro"})", ReminderMode::pomodoro, 300},
      {R"({"vimo.reminder_mode":"Pomodoro"})", ReminderMode::off, 300},
      {R"({"vimo.reminder_mode":""})", ReminderMode::off, 300},
      {R"({"vimo.reminder_mode":3,"vimo.idle_threshold_sec":"60"})", ReminderMode::off, 300},
      {R"({"vimo.idle_threshold_sec":12.5})", ReminderMode::off, 300},
      {R"({"idle_threshold_sec":60})", ReminderMode::off, 300},  // no prefix: not ours
      {R"({"vimo.idle_threshold_sec":60})", ReminderMode::off, 60},
  };
  for (const auto& c : cases) {
    // The store is opened anew for each row, after the write, because one left open would go on
    // answering from its own copy.
    testing::writeFile(file(), c.content);
    SharedPrefsSettingsRepository repo(openStore());
    EXPECT_EQ(runUntilComplete(repo.reminderMode()), c.mode) << c.content;
    EXPECT_EQ(runUntilComplete(repo.idleThreshold()), seconds(c.idleSeconds)) << c.content;
  }
}

// Values the settings screen would never write (a hand-edited or damaged file)
// are read as the nearest value it would: an idle threshold of zero would make
// every second idle, an interval of zero a timer that spins a core.
TEST_F(SettingsRepositoryTest, NumbersOutsideTheirRangeAreClampedWhenRead) {
  // One number goes into all six settings, but their units differ: 45 means 45 seconds for idle
  // and away, and 45 minutes for the other four.
  struct Case {
    std::string value;
    Duration idle, goal, eyeRest, work, pause, away;
  };
  // The lower limits differ too: 10 seconds for idle, 1 minute for the three timers, while the
  // goal and the away question accept zero. The upper limit is 24 hours, or 8 for the away
  // question. The extreme 64-bit numbers need the limit applied before any conversion to a finer
  // unit, where they would overflow.
  const Case cases[] = {
      {"0", seconds(10), minutes(0), minutes(1), minutes(1), minutes(1), minutes(0)},
      {"-60", seconds(10), minutes(0), minutes(1), minutes(1), minutes(1), minutes(0)},
      {"9223372036854775807", hours(24), hours(24), hours(24), hours(24), hours(24), hours(8)},
      {"-9223372036854775808", seconds(10), minutes(0), minutes(1), minutes(1), minutes(1),
       minutes(0)},
      {"45", seconds(45), minutes(45), minutes(45), minutes(45), minutes(45), seconds(45)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The value is pasted in without quotes so that it is a JSON number; as a string it would be
    // read as the default instead.
    testing::writeFile(
        file(), R"({"vimo.idle_threshold_sec":)" + c.value + R"(,"vimo.daily_goal_min":)" +
                    c.value + R"(,"vimo.eye_rest_interval_min":)" + c.value +
                    R"(,"vimo.pomodoro_work_min":)" + c.value + R"(,"vimo.pomodoro_break_min":)" +
                    c.value + R"(,"vimo.away_question_after_sec":)" + c.value + "}");
    SharedPrefsSettingsRepository repo(openStore());
    EXPECT_EQ(runUntilComplete(repo.idleThreshold()), c.idle);
    EXPECT_EQ(runUntilComplete(repo.dailyGoal()), c.goal);
    EXPECT_EQ(runUntilComplete(repo.eyeRestInterval()), c.eyeRest);
    EXPECT_EQ(runUntilComplete(repo.pomodoroWork()), c.work);
    EXPECT_EQ(runUntilComplete(repo.pomodoroBreak()), c.pause);
    EXPECT_EQ(runUntilComplete(repo.awayQuestionAfter()), c.away);
  }
}

TEST_F(SettingsRepositoryTest, SettersStoreWholeUnitsTruncated) {
  SharedPrefsSettingsRepository repo(openStore());
  runUntilComplete(repo.setIdleThreshold(milliseconds(59'900)));
  runUntilComplete(repo.setEyeRestInterval(seconds(90)));
  // A negative goal is accepted and stored. The range is applied on reading, so it would come back
  // as zero.
  runUntilComplete(repo.setDailyGoal(seconds(-90)));
  runUntilComplete(repo.setLanguageCode("de"));
  EXPECT_EQ(runUntilComplete(repo.idleThreshold()), seconds(59));
  EXPECT_EQ(runUntilComplete(repo.eyeRestInterval()), minutes(1));
  EXPECT_EQ(runUntilComplete(repo.languageCode()), "de") << "other languages pass unchanged";
  const auto stored = fileJson();
  // 59,900 ms are 59 whole seconds and 90 s are 1 whole minute. Truncation goes towards zero, so
  // -90 s becomes -1 minute, where rounding down would give -2.
  EXPECT_EQ(stored["vimo.idle_threshold_sec"], 59);
  EXPECT_EQ(stored["vimo.eye_rest_interval_min"], 1);
  EXPECT_EQ(stored["vimo.daily_goal_min"], -1);
}

TEST_F(SettingsRepositoryTest, ForeignMembersSurviveEveryRewrite) {
  testing::writeFile(file(), R"({"other.key":[1,2],"vimo.language":"fr"})");
  SharedPrefsSettingsRepository repo(openStore());
  runUntilComplete(repo.setCloseToTray(true));
  // The text comparison also pins the position: existing members keep their order and the new one
  // is added at the end.
  EXPECT_EQ(testing::readFile(file()),
            R"({"other.key":[1,2],"vimo.language":"fr","vimo.close_to_tray":true})");
}

TEST_F(SettingsRepositoryTest, NonObjectFilesReadAsNoSettings) {
  // Valid JSON that is not an object, and a file with nothing but white space, count as having no
  // settings rather than as damage.
  for (const char* content : {"[1,2,3]", "", "  \n", "42"}) {
    testing::writeFile(file(), content);
    SharedPrefsSettingsRepository repo(openStore());
    EXPECT_EQ(runUntilComplete(repo.languageCode()), "system") << content;
    // The first write replaces such contents with a proper object, keeping none of them.
    runUntilComplete(repo.setPomodoroBreak(minutes(7)));
    EXPECT_EQ(testing::readFile(file()), R"({"vimo.pomodoro_break_min":7})") << content;
  }
  // Checked once after the loop, so it covers all four contents: none of them is worth a report.
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsRepositoryTest, InvalidJsonIsKeptAsADatedCopyAndTheAppStartsEmpty) {
  // The object breaks off after a comma. The complete member before the break is not salvaged,
  // which is why the language reads as the default.
  testing::writeFile(file(), R"({"vimo.language":"fr",)");
  SharedPrefsSettingsRepository repo(openStore());
  EXPECT_EQ(runUntilComplete(repo.languageCode()), "system");
  const auto backup = file().string() + ".corrupt-20261215-093000";
  // The copy holds the damaged bytes unchanged, so nothing the user had is lost when the next
  // write creates a new file.
  EXPECT_EQ(testing::readFile(backup), R"({"vimo.language":"fr",)");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("not valid JSON"), std::string::npos);
  // Setting the damaged file aside must leave the store able to write at the usual path.
  runUntilComplete(repo.setLanguageCode("en"));
  EXPECT_EQ(fileJson()["vimo.language"], "en");
}

// One member nested 100,000 levels deep crashed every start (the stack ran
// out while the value was copied); now it is damaged, like invalid JSON.
TEST_F(SettingsRepositoryTest, AFileNestedTooDeeplyIsKeptAsideAndTheAppStartsEmpty) {
  // The brackets are balanced and the JSON is valid, so depth alone can cause the rejection, and
  // the readable language goes with it.
  const std::string deep =
      R"({"vimo.language":"fr","x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  testing::writeFile(file(), deep);
  SharedPrefsSettingsRepository repo(openStore());
  EXPECT_EQ(runUntilComplete(repo.languageCode()), "system");
  EXPECT_EQ(testing::readFile(file().string() + ".corrupt-20261215-093000"), deep);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nests deeper"), std::string::npos);

  // Brackets inside strings are text, not nesting.
  testing::writeFile(file(),
                     R"({"vimo.language":"fr","note":")" + std::string(1000, '[') + R"(\""})");
  lines.clear();
  // The note ends with an escaped quote after its 1,000 brackets, so measuring the depth has to
  // follow escapes as well: that quote does not end the string.
  SharedPrefsSettingsRepository plain(openStore());
  EXPECT_EQ(runUntilComplete(plain.languageCode()), "fr");
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsRepositoryTest, AnUnwritableFolderKeepsValuesInMemoryAndSaysSoOnce) {
  // A regular file where the folder should be: no write can succeed, even as root.
  testing::writeFile(home.dataHome() / "app", "not a folder");
  // Opening the store must succeed even though its folder can't exist.
  SharedPrefsSettingsRepository repo(openStore());
  runUntilComplete(repo.setIdleThreshold(seconds(42)));
  runUntilComplete(repo.setDailyGoal(minutes(60)));
  EXPECT_EQ(runUntilComplete(repo.idleThreshold()), seconds(42));
  EXPECT_EQ(runUntilComplete(repo.dailyGoal()), minutes(60));
  // Two setters failed to write but only one line was reported, so repeated failures don't fill
  // the log.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SettingsRepositoryTest, ACrashDuringAWriteLeavesTheOldFileWhole) {
  auto store = openStore();
  // Callers of the store use bare keys; the vimo. prefix appears only in the file.
  runUntilComplete(store->setString("language", "fr"));
  // A left-over temporary file from a crashed write is simply replaced.
  testing::writeFile(file().string() + ".tmp", "{\"half");
  // One commit carries several changes. A key paired with nullopt is removed, so language
  // disappears in the same call that adds a and b.
  runUntilComplete(
      store->commit({{"a", std::int64_t{1}}, {"b", true}, {"language", std::nullopt}}));
  EXPECT_EQ(testing::readFile(file()), R"({"vimo.a":1,"vimo.b":true})");
  EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp"));
}

// Each step of a rewrite failing in turn, on the real disk: the file keeps its
// old contents whole, the new value lives on in memory, and one line says so.
TEST_F(SettingsRepositoryTest, AWriteThatFailsAtAnyStepLeavesTheOldFileWhole) {
  using Step = testing::FaultInjectingFileSystem::Step;
  // Syncing the folder is left out because it comes after the rename, when the old file has
  // already been replaced. The next test covers it.
  for (const Step step : {Step::createFolders, Step::writeAll, Step::sync, Step::rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    // Starting without the folder gives the round a clean state and makes creating it a real step.
    std::filesystem::remove_all(file().parent_path());
    // This store uses the ordinary file system and is gone at the end of the statement, leaving fr
    // on disk as the old contents.
    runUntilComplete(openStore()->setString("language", "fr"));
    const auto before = testing::readFile(file());
    auto disk = std::make_shared<testing::FaultInjectingFileSystem>();
    lines.clear();
    KeyValueStore store(
        file(), time, [this](const std::string& line) { lines.push_back(line); }, disk);
    // Armed after the store has opened, so the failure can only hit the write that follows.
    disk->failAt = step;
    runUntilComplete(store.setString("language", "en"));
    EXPECT_EQ(testing::readFile(file()), before);
    EXPECT_EQ(store.getString("language"), "en") << "kept in memory";
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".tmp")) << "no half file left behind";
    // A new store has no memory of en, so it shows what a restart would find.
    EXPECT_EQ(KeyValueStore(file(), time).getString("language"), "fr") << "the next start reads it";
  }
}

// The contents reach the disk before they take the file's name; the name
// reaching the disk is all that is left when syncing the folder fails.
TEST_F(SettingsRepositoryTest, TheNewContentsAreOnDiskBeforeTheyReplaceTheFile) {
  auto disk = std::make_shared<testing::FaultInjectingFileSystem>();
  KeyValueStore store(
      file(), time, [this](const std::string& line) { lines.push_back(line); }, disk);
  disk->failAt = testing::FaultInjectingFileSystem::Step::syncFolder;
  runUntilComplete(store.setString("language", "fr"));
  // The step told to fail is logged as well, so the list shows the whole course of the write. What
  // matters most is that sync stands before rename: the other way round, a power cut could leave
  // the final name on contents that were not yet stored.
  EXPECT_EQ(disk->log,
            (std::vector<std::string>{"createFolders app", "writeAll settings.json.tmp",
                                      "sync settings.json.tmp",
                                      "rename settings.json.tmp settings.json", "syncFolder app"}));
  EXPECT_EQ(KeyValueStore(file(), time).getString("language"), "fr");
  EXPECT_TRUE(lines.empty()) << "the file was replaced: nothing to report";
}

// Another login of the same user runs a second program on the same file, each
// with its own copy read at its start: neither may undo what the other wrote.
TEST_F(SettingsRepositoryTest, TwoProgramsOnOneFileKeepEachOthersChanges) {
  // Both stores open before either writes, so neither copy contains what the other is about to
  // add. A store that rewrote the file from its own copy would drop the other's keys.
  auto first = openStore();
  auto second = openStore();
  runUntilComplete(first->commit({{"session_ckpt_started_at_ms", std::int64_t{1000}},
                                  {"session_ckpt_updated_at_ms", std::int64_t{48000}}}));
  runUntilComplete(second->setString("language", "fr"));
  EXPECT_EQ(fileJson()["vimo.session_ckpt_updated_at_ms"], 48000) << "the first one's checkpoint";
  runUntilComplete(first->setInt("session_ckpt_updated_at_ms", 58000));
  EXPECT_EQ(fileJson()["vimo.language"], "fr") << "the second one's setting, 10 s later";
  // A removal has to be merged like any other change. The second store last met the checkpoint at
  // 48000, and its write must leave the newer 58000 alone.
  runUntilComplete(second->remove("language"));
  EXPECT_EQ(fileJson(), json::parse(R"({"vimo.session_ckpt_started_at_ms":1000,
                                        "vimo.session_ckpt_updated_at_ms":58000})"));
}

// A change that could not be written (a full disk) goes with the next write
// that can, even though each write carries only this program's changes.
TEST_F(SettingsRepositoryTest, AChangeThatFailedToBeWrittenGoesWithTheNextWrite) {
  auto disk = std::make_shared<testing::FaultInjectingFileSystem>();
  KeyValueStore store(
      file(), time, [this](const std::string& line) { lines.push_back(line); }, disk);
  disk->failAt = testing::FaultInjectingFileSystem::Step::writeAll;
  // Neither change reaches the disk. Both stay pending in the store until a write succeeds, so the
  // third call below puts three members in the file.
  runUntilComplete(store.setString("language", "fr"));
  runUntilComplete(store.setInt("idle_threshold_sec", 60));
  disk->failAt = testing::FaultInjectingFileSystem::Step::none;
  runUntilComplete(store.setBool("close_to_tray", true));
  EXPECT_EQ(fileJson(), json::parse(R"({"vimo.language":"fr","vimo.idle_threshold_sec":60,
                                        "vimo.close_to_tray":true})"));
  // Once written, a key is left to whoever changes it next.
  testing::writeFile(file(), R"({"vimo.language":"en"})");
  // The store set the language to fr earlier, but that change was written and is no longer
  // pending. This write therefore adds the goal to what the file now holds and leaves en in place.
  runUntilComplete(store.setInt("daily_goal_min", 30));
  EXPECT_EQ(fileJson(), json::parse(R"({"vimo.language":"en","vimo.daily_goal_min":30})"));
}

}  // namespace
}  // namespace vimo
