/*
 * Exercises the report path from stored sessions to the written file. Sessions and rates go into a
 * real SQLite file, and are read back through ReportStore, through the command line or through
 * ReportController, which adds the preview, the save dialog and remembered choices. The fixture's
 * three sessions sit on the edges of December 2026, so the same period gives the same two sessions
 * and 1.5 hours wherever a report is made. Tests that handle the database file directly let go of
 * the fixture's connection first. Two plain tests at the end need no fixture: one parses typed
 * rates, the other reads a handmade file of an older layout.
 */
#include "app/features/reports/data/report_store.h"

#include <glib.h>
#include <gtest/gtest.h>

#include "app/features/reports/data/report_writers.h"
#include "app/features/reports/presentation/report_command.h"
#include "app/features/reports/presentation/report_controller.h"
#include "app/features/reports/presentation/report_export.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

// Gives a test an open database with two projects, one of them archived, one task and three
// sessions. The program's own code creates the tables, and the rows then go in by plain SQL with
// fixed ids, so the tests can name project 1, project 2 and task 5.
class ReportStoreTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    database = openDatabase();
    // Made by the program itself, as a person's file is.
    await(database->customStatement(
        "INSERT INTO projects (id, name, archived, created_at) VALUES (1, 'Web', 0, 0), "
        "(2, 'Old client', 1, 0)"));
    // Task 5 belongs to project 1, which the statement before has made. No task has id 1, so a
    // rate set on task 1 further down meets a project's id and not a task with sessions.
    await(database->customStatement(
        "INSERT INTO tasks (id, project_id, name, created_at) VALUES (5, 1, 'Bugs', 0)"));
    session(LocalDateTime::local(2026, 12, 1, 9), 3600, 1, 5);
    // Starts half an hour before the new year and runs 1800 s, so it ends exactly at midnight. It
    // has no task, which the reports show as "No task".
    session(LocalDateTime::local(2026, 12, 31, 23, 30), 1800, 2, std::nullopt);
    // Starts at the first instant after December. A period that took its last day's closing
    // midnight as included would count these 600 s, and the totals of 1.5 hours would no longer
    // hold.
    session(LocalDateTime::local(2027, 1, 1, 0, 0), 600, 1, std::nullopt);
  }

  // Stores a session without idle time, so its end is its start plus the active seconds. The
  // columns hold milliseconds: 3600 s becomes 3600000. An absent task is bound as SQL NULL through
  // std::monostate, not as 0.
  void session(LocalDateTime start, std::int64_t activeSeconds, std::int64_t project,
               std::optional<std::int64_t> task) {
    await(database->customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, project_id, "
        "task_id, created_at) VALUES (?, ?, ?, 0, ?, ?, 0)",
        {start.millisecondsSinceEpoch(), start.millisecondsSinceEpoch() + activeSeconds * 1000,
         activeSeconds * 1000, project,
         task ? db::SqlValue(*task) : db::SqlValue(std::monostate{})}));
  }

  // Runs the command in this process against the fixture's data folder, with a fixed clock and an
  // English desktop. The data folder is where the database lies, so a settings.json written beside
  // it also takes effect. "--report" is put in front here, and callers pass only what follows it.
  ReportCommandResult command(std::vector<std::string> arguments) {
    ReportCommandContext context;
    context.dataFolder = dbPath().parent_path();
    context.localeFolder = testing::builtLocaleFolder();
    context.now = LocalDateTime::local(2026, 12, 16, 12);
    context.desktopLocale = "en_US.UTF-8";
    arguments.insert(arguments.begin(), "--report");
    return runReportCommand(arguments, context);
  }

  // Constructed before SetUp runs, so the local times stored there are already Paris times.
  // Members are destroyed in reverse order, so the database pointer goes before the zone is put
  // back.
  testing::ScopedTimeZone paris{"Europe/Paris"};
  // Tests that compare the file's bytes, open it by a second connection or delete it reset this
  // pointer first.
  std::shared_ptr<db::AppDatabase> database;
};

// A target is a kind together with an id. Project 1 and task 1 are given different rates on
// purpose, so a lookup by id alone would return the wrong one.
TEST_F(ReportStoreTest, RatesAreSetReplacedAndRemovedPerProjectAndTask) {
  ReportStore store(*database);
  EXPECT_EQ(await(store.rateOf({RateTarget::Kind::project, 1})), std::nullopt)
      << "no rates table yet";
  // With no rate ever set, the last currency is an empty string and not an error, just as rateOf
  // gives nullopt.
  EXPECT_EQ(await(store.lastCurrency()), "");
  await(store.setRate({RateTarget::Kind::project, 1}, HourlyRate{9000, "EUR"}));
  await(store.setRate({RateTarget::Kind::task, 1}, HourlyRate{12000, "USD"}));
  EXPECT_EQ(await(store.rateOf({RateTarget::Kind::project, 1})), (HourlyRate{9000, "EUR"}));
  EXPECT_EQ(await(store.rateOf({RateTarget::Kind::task, 1})), (HourlyRate{12000, "USD"}))
      << "a task's id never reads as a project's";
  EXPECT_EQ(await(store.lastCurrency()), "USD");
  // Setting a rate again replaces the earlier one, amount and currency together, and makes CHF the
  // latest currency.
  await(store.setRate({RateTarget::Kind::project, 1}, HourlyRate{9500, "CHF"}));
  EXPECT_EQ(await(store.rateOf({RateTarget::Kind::project, 1})), (HourlyRate{9500, "CHF"}));
  EXPECT_EQ(await(store.lastCurrency()), "CHF");
  // Task 1 already has exactly this rate. If the store wrote it again, USD would become the last
  // currency once more.
  await(store.setRate({RateTarget::Kind::task, 1}, HourlyRate{12000, "USD"}));
  EXPECT_EQ(await(store.lastCurrency()), "CHF") << "an unchanged Save writes nothing";
  // Passing nullopt removes the rate. The load below then finds no project rate at all, while the
  // rate of task 1 stays.
  await(store.setRate({RateTarget::Kind::project, 1}, std::nullopt));
  EXPECT_EQ(await(store.rateOf({RateTarget::Kind::project, 1})), std::nullopt);

  // The report reads them, and archived projects' names with their time.
  const auto data = await(store.load(
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31))));
  EXPECT_EQ(data.sessions.size(), 2u) << "the session of January 1st is out";
  EXPECT_EQ(data.projectNames.at(2), "Old client");
  EXPECT_EQ(data.taskRates.at(1), (HourlyRate{12000, "USD"}));
  EXPECT_TRUE(data.projectRates.empty());
}

// The command line reads the file read-only, alongside a program that has
// it open and is in the middle of writing, and writes the report whole.
TEST_F(ReportStoreTest, TheCommandLineReportReadsWithoutChangingTheFile) {
  // Done before the snapshot, so the fixture's own connection has no part in the comparison of
  // bytes at the end.
  database.reset();
  const auto before = testing::readFile(dbPath());
  auto writer = raw();
  // BEGIN IMMEDIATE takes SQLite's write lock at once, and the insert stays uncommitted while the
  // command runs. The report must therefore get by with a read lock: if it tried to write or to
  // migrate, it would meet the held lock.
  writer->exec("BEGIN IMMEDIATE");
  writer->exec("INSERT INTO projects (name, created_at) VALUES ('Uncommitted', 0)");
  const auto out = (home.root() / "report.csv").string();
  const auto result = command({"--from", "2026-12-01", "--to", "2026-12-31", "--round",
                               "15:up:total", "--format", "csv", "--output", out});
  // Undone before the file is compared, so that a difference can only come from the report and not
  // from the open transaction.
  writer->exec("ROLLBACK");
  EXPECT_EQ(result.exitStatus, 0) << result.error;
  EXPECT_EQ(result.output, "Report saved to " + out + "\n");
  // The tracked times, 1800 s and 3600 s, are already multiples of 15 minutes, so rounding up
  // leaves billed equal to tracked: 0.5000 and 1.0000 hours, 1.5000 together. Without rates or
  // notes, the columns for hours, money, notes and tags are left out.
  EXPECT_EQ(testing::readFile(out),
            "kind,Project,Task,Tracked,Billed\r\n"
            "line,Old client,No task,0.5000,0.5000\r\n"
            "subtotal,Old client,Total,0.5000,0.5000\r\n"
            "line,Web,Bugs,1.0000,1.0000\r\n"
            "subtotal,Web,Total,1.0000,1.0000\r\n"
            "total,,Total,1.5000,1.5000\r\n");
  EXPECT_EQ(testing::readFile(dbPath()), before) << "not a byte changed";
}

// A name that is not UTF-8 (a restored backup, a hand-edited file) once made
// the iCalendar writer fold one line forever, until memory ran out.
TEST_F(ReportStoreTest, ANameThatIsNotUtf8IsReportedInEveryFormat) {
  // A lone 0x80 is a UTF-8 continuation byte with no lead byte, so not one of the hundred bytes is
  // part of a valid character. The name is bound as a parameter, which puts the bytes in the file
  // as they are.
  await(database->customStatement("UPDATE projects SET name = ? WHERE id = 1",
                                  {std::string(100, '\x80')}));
  database.reset();
  for (const char* format : {"ics", "csv", "html", "pdf"}) {
    const auto out = (home.root() / (std::string("r.") + format)).string();
    const auto result = command(
        {"--from", "2026-12-01", "--to", "2026-12-31", "--format", format, "--output", out});
    EXPECT_EQ(result.exitStatus, 0) << format << ": " << result.error;
    const auto text = testing::readFile(out);
    // A PDF is binary, so only its exit status is checked, and the text checks below are for the
    // other formats.
    if (std::string(format) == "pdf") continue;
    EXPECT_TRUE(g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) << format;
    // EF BF BD is the UTF-8 form of U+FFFD. Two in a row show that a run of bad bytes is not
    // collapsed into one mark. The full run of a hundred is not looked for, since at 300 bytes it
    // is too long for one iCalendar line and gets folded.
    EXPECT_NE(text.find("\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos)
        << format << ": each stray byte shows as a replacement character";
  }
}

TEST_F(ReportStoreTest, TheCommandLineRefusesWhatItCannotDoInTheInterfaceLanguage) {
  const auto out = (home.root() / "r.pdf").string();
  const std::vector<std::string> period{"--from",   "2026-12-01", "--to",     "2026-12-31",
                                        "--format", "pdf",        "--output", out};
  // Appends to a command that is complete and valid. An option given again comes after the first
  // one, so these cases also rely on the later value being the one that counts, as with "docx"
  // after "pdf".
  auto with = [&](std::vector<std::string> more) {
    auto arguments = period;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  struct Case {
    std::vector<std::string> arguments;
    int exitStatus;
    std::string error;
  };
  // Status 2 means the arguments themselves are unusable, and status 1 that a well-formed request
  // could not be carried out. The dates cover a day that does not exist, year 0 and a day before
  // 1970. "-001-01-01" and "+026-12-31" are as long as a proper date, so checking the length and
  // the dashes would not be enough to refuse them.
  const Case cases[] = {
      {{"--from", "2026-12-01"}, 2, "--report needs --from, --to, --format and --output"},
      {{"--from", "2026-02-30", "--to", "2026-03-01", "--format", "csv", "--output", out},
       2,
       "--from needs a date such as 2026-12-31"},
      {{"--from", "2026-12-31", "--to", "2026-12-01", "--format", "csv", "--output", out},
       2,
       "The period ends before it starts."},
      {{"--from", "0000-01-01", "--to", "2026-12-01", "--format", "csv", "--output", out},
       2,
       "--from needs a date such as 2026-12-31"},
      {{"--from", "-001-01-01", "--to", "2026-12-01", "--format", "csv", "--output", out},
       2,
       "--from needs a date such as 2026-12-31"},
      {{"--from", "1969-12-31", "--to", "2026-12-01", "--format", "csv", "--output", out},
       2,
       "--from needs a date such as 2026-12-31"},
      {{"--from", "2026-12-01", "--to", "+026-12-31", "--format", "csv", "--output", out},
       2,
       "--to needs a date such as 2026-12-31"},
      {with({"--round", "20:up:session"}), 2, "“20:up:session” is not a rounding"},
      {with({"--round", "15:sideways:session"}), 2, "“15:sideways:session” is not a rounding"},
      {with({"--format", "docx"}), 2, "“docx” is not a report format"},
      {with({"--project", "Nope"}), 1, "No project is named"},
      {with({"--output", (home.root() / "missing" / "r.pdf").string()}), 1,
       "The report could not be written:"},
  };
  for (const auto& c : cases) {
    const auto result = command(c.arguments);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.error;
    // Only part of the message is compared, because the program's name comes before it and some
    // messages go on with details such as a path.
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "no file from a refused command";

  // In French when the person chose French in the program.
  testing::writeFile(dbPath().parent_path() / "settings.json", R"({"vimo.language": "fr"})");
  // The settings file stays in place, so the commands after this one answer in French too,
  // although the desktop locale is still en_US.
  const auto french =
      command({"--from", "2026-12-31", "--to", "2026-12-01", "--format", "ics", "--output", out});
  EXPECT_EQ(french.error, "vimo-vimo: La période finit avant de commencer.\n");

  // No data folder, or a file from a newer program: said, nothing written.
  database.reset();
  // The version is raised through a separate connection once the fixture's is gone. The file is
  // otherwise intact, so the version number alone makes the command refuse it.
  raw()->exec("PRAGMA user_version = 9");
  const auto newer = command(period);
  EXPECT_EQ(newer.exitStatus, 1);
  EXPECT_NE(newer.error.find("Les données n’ont pas pu être lues"), std::string::npos)
      << newer.error;
  // Opening a missing SQLite file for writing can create it. The check after the command makes
  // sure that asking for a report leaves no empty database behind.
  std::filesystem::remove(dbPath());
  EXPECT_EQ(command(period).exitStatus, 1);
  EXPECT_FALSE(std::filesystem::exists(dbPath())) << "a report never creates a database";
}

// A report never replaces the program's own files: named directly, through
// "..", through a hard link, or through a symbolic link (which the write would
// replace with the report, whatever it leads to).
TEST_F(ReportStoreTest, TheOutputIsNeverOneOfTheProgramsOwnFiles) {
  database.reset();
  testing::writeFile(dbPath().parent_path() / "settings.json", "{}");
  const auto before = testing::readFile(dbPath());
  const auto elsewhere = home.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // A hard link is a second name for the same file and lies outside the data folder. Comparing
  // paths cannot reveal it, so the command has to compare the files' identity.
  std::filesystem::create_hard_link(dbPath(), elsewhere / "hard.csv");
  std::filesystem::create_symlink(dbPath(), elsewhere / "soft.csv");
  testing::writeFile(elsewhere / "plain.csv", "kept");
  std::filesystem::create_symlink(elsewhere / "plain.csv", elsewhere / "to-plain.csv");
  const std::string own = "is one of the program's own files; choose another file for the report";
  // "new.csv" does not exist yet and is refused all the same: the data folder as a whole is closed
  // to reports, not just the files now in it. Both symbolic links get the link message, also the
  // one that leads to a harmless file.
  const struct {
    std::filesystem::path output;
    std::string error;
  } cases[] = {
      {dbPath(), own},
      {dbPath().parent_path() / "settings.json", own},
      {dbPath().parent_path() / "new.csv", own},
      {elsewhere / ".." / "db" / "vimovimo.sqlite", own},
      {elsewhere / "hard.csv", own},
      {elsewhere / "soft.csv", "is a link; name the file it leads to"},
      {elsewhere / "to-plain.csv", "is a link; name the file it leads to"},
  };
  for (const auto& c : cases) {
    const auto result = command({"--from", "2026-12-01", "--to", "2026-12-31", "--format", "csv",
                                 "--output", c.output.string()});
    EXPECT_EQ(result.exitStatus, 1) << c.output;
    // The message repeats the path as it was given, with its ".." unresolved, so the person
    // recognises what they typed.
    EXPECT_EQ(result.error, "vimo-vimo: " + c.output.string() + " " + c.error + "\n");
  }
  EXPECT_EQ(testing::readFile(dbPath()), before);
  EXPECT_EQ(testing::readFile(dbPath().parent_path() / "settings.json"), "{}");
  EXPECT_EQ(testing::readFile(elsewhere / "plain.csv"), "kept");
  // A write that goes to a temporary file and is then renamed would put a plain file where the
  // link was. The database's unchanged bytes alone would not show that.
  EXPECT_TRUE(std::filesystem::is_symlink(elsewhere / "soft.csv"));

  // The file a link leads to, named by the person's shell, is written.
  const auto resolved = command({"--from", "2026-12-01", "--to", "2026-12-31", "--format", "csv",
                                 "--output", (elsewhere / "plain.csv").string()});
  EXPECT_EQ(resolved.exitStatus, 0) << resolved.error;
  EXPECT_NE(testing::readFile(elsewhere / "plain.csv"), "kept");
}

// A4 unless the locale names a region that uses US Letter; "C.UTF-8" names
// none.
TEST_F(ReportStoreTest, ThePageIsA4UnlessTheRegionUsesLetter) {
  // Loaded once for all the locales. The page size depends only on the locale passed to
  // renderReport, while the texts stay English throughout.
  const auto data = await(ReportStore(*database).load(
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31))));
  ReportOptions options;
  options.period =
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31));
  // A language without a region, such as "en", gives A4 like an empty locale. The region must also
  // be found when an encoding or a modifier follows it, as in "fr_FR.UTF-8@euro".
  const struct {
    std::string locale;
    bool letter;
  } cases[] = {{"C.UTF-8", false},    {"", false},
               {"POSIX", false},      {"en", false},
               {"en_US.UTF-8", true}, {"en_GB.UTF-8", false},
               {"fr_CA", true},       {"fr_FR.UTF-8@euro", false}};
  for (const auto& c : cases) {
    const auto pdf = renderReport(data, options, ReportFormat::pdf, englishTexts(),
                                  LocalDateTime::local(2026, 12, 16, 12), c.locale);
    const auto box = pdf.find("/MediaBox [ 0 0 ");
    ASSERT_NE(box, std::string::npos);
    // The text searched for is 16 characters long, so the three digits after it are the page width
    // in points: 612 for US Letter, 595 for A4.
    EXPECT_EQ(pdf.substr(box + 16, 3), c.letter ? "612" : "595") << c.locale;
  }
}

// What the dialog previews is what the saved file says: one table, built on
// the worker, for both. A cancelled save reads and writes nothing.
TEST_F(ReportStoreTest, TheDialogsPreviewIsTheSavedFilesTable) {
  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 12)};
  // No path is set yet, and this stands for a person who closes the dialog. The first save below
  // counts on that.
  auto dialogs = std::make_shared<testing::ScriptedDialogs>();
  auto store = std::make_shared<ReportStore>(*database);
  await(store->setRate({RateTarget::Kind::project, 1}, HourlyRate{9000, "EUR"}));
  auto controller = std::make_shared<ReportController>(store, dialogs, time, "fr_FR.UTF-8");
  ReportOptions options;
  // The controller's clock stands at 16 December, so "this month" runs from the 1st to the 31st,
  // the dates the suggested file name carries further down.
  options.period = presetPeriod(ReportPreset::thisMonth, controller->now());
  options.rounding = {30, RoundingDirection::up, RoundingGranularity::session};
  const auto texts = englishTexts();
  const auto table = await(controller->preview(options, texts));
  ASSERT_EQ(table.sections.size(), 2u);
  // Only Web has a rate. Tracked and billed time cover both projects, 1:30, but the hours beside
  // the money count Web's one hour alone: 1.00 × €90.00 = €90.00. The half hour of "Old client"
  // adds nothing to the amount.
  EXPECT_EQ(table.total.at(0),
            (ReportTable::Row{"Total", "1:30:00", "1:30", "1.00", "€90.00", "€90.00"}))
      << "the one rate of its rated lines, as the preview shows it";

  const auto saved = await(controller->save(options, ReportFormat::csv, texts));
  EXPECT_EQ(saved.kind, ReportController::SaveOutcome::Kind::cancelled);
  dialogs->path = (home.root() / "report.csv").string();
  const auto written = await(controller->save(options, ReportFormat::csv, texts));
  EXPECT_EQ(written.kind, ReportController::SaveOutcome::Kind::saved);
  EXPECT_EQ(written.detail, *dialogs->path);
  // The mask leaves just the permission bits, which must be exactly read and write for the owner.
  EXPECT_EQ(std::filesystem::status(*dialogs->path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "a report names clients and their bills: the person's alone";
  // As a spreadsheet reads it: what each row is, hours and money as numbers.
  const auto csv = testing::readFile(*dialogs->path);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "kind,Project,Task,Tracked,Billed,Hours,Rate,Currency,Amount");
  EXPECT_NE(csv.find("\r\ntotal,,Total,1.5000,1.5000,1.00,90.00,EUR,90.00\r\n"), std::string::npos)
      << csv;
  // With one row in each of the two sections this is 2 + 2 + 1 + 1 = 6 lines. Counting line feeds
  // works because no name here contains one.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'),
            static_cast<long>(2 + table.sections.size() + table.sections[0].rows.size() +
                              table.sections[1].rows.size()))
      << "the header, a line per row, a subtotal per section, the total";
  EXPECT_EQ(dialogs->suggestions.back(), "vimo-vimo-report-2026-12-01-2026-12-31.csv");
  EXPECT_EQ(dialogs->titles.back(), "Save report…");

  // A failed write is said, never reported as saved.
  dialogs->path = (home.root() / "no-such-folder" / "r.pdf").string();
  // The folder does not exist, so the write itself fails after a path was chosen. The outcome then
  // carries a reason in detail, where a successful save has the path.
  const auto failed = await(controller->save(options, ReportFormat::pdf, texts));
  EXPECT_EQ(failed.kind, ReportController::SaveOutcome::Kind::failed);
  EXPECT_FALSE(failed.detail.empty());
}

// The next report starts as the last one was made, also after a restart;
// a stored choice a hand edit spoiled falls back alone.
TEST_F(ReportStoreTest, TheLastReportsChoicesAreRemembered) {
  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 12)};
  const auto file = home.root() / "settings.json";
  const ReportController::Choices chosen{
      ReportGrouping::dayProject,
      {6, RoundingDirection::nearest, RoundingGranularity::target},
      ReportFormat::ics};
  {
    // The inner scope plays the first run of the program. Its controller and settings store are
    // gone before the second store opens the same file, so the choices can only come back from
    // disk.
    auto settings = std::make_shared<KeyValueStore>(file, time);
    auto controller = std::make_shared<ReportController>(std::make_shared<ReportStore>(*database),
                                                         nullptr, time, "", settings);
    EXPECT_EQ(controller->lastChoices(), ReportController::Choices{});
    controller->remember(chosen);
    // remember returns nothing to await, so the main loop is run until the work it queued is done,
    // before the scope ends.
    async::drainMainLoop();
  }
  auto settings = std::make_shared<KeyValueStore>(file, time);
  const ReportController again(std::make_shared<ReportStore>(*database), nullptr, time, "",
                               settings);
  EXPECT_EQ(again.lastChoices(), chosen);
  // Grouping 9 and step 20 are out of range, and the unit is text where a number belongs. Each
  // must fall back without making the whole entry unreadable.
  await(settings->setString("report_choices",
                            R"({"grouping":9,"step":20,"direction":2,"unit":"x","format":1})"));
  // The same controller gives a new answer, so lastChoices reads the settings at each call and
  // keeps no copy from before.
  const auto partly = again.lastChoices();
  EXPECT_EQ(partly.grouping, ReportGrouping::projectTask);
  EXPECT_EQ(partly.rounding.stepMinutes, 0);
  EXPECT_EQ(partly.rounding.direction, RoundingDirection::down);
  EXPECT_EQ(partly.rounding.granularity, RoundingGranularity::session);
  EXPECT_EQ(partly.format, ReportFormat::html);
}

// Amounts become whole hundredths, so no floating-point value has to be compared. A single decimal
// digit counts as tenths: "85.5" is 8550, not 8505.
TEST(RateAmountTest, AsAPersonTypesIt) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> hundredths;
  };
  // Point and comma both serve as the decimal sign, with at most two digits after it and spaces
  // allowed around the number. Grouped thousands are refused and not guessed at, since "1,000.50"
  // holds both signs. A sign, an exponent, too large a number or a point without digits gives
  // nullopt, which keeps bad input apart from a rate of zero.
  const Case cases[] = {{"85", 8500},
                        {"85.5", 8550},
                        {"85,50", 8550},
                        {" 0.05 ", 5},
                        {".5", 50},
                        {"85.", 8500},
                        {"", std::nullopt},
                        {"-5", std::nullopt},
                        {"1.234", std::nullopt},
                        {"1,000.50", std::nullopt},
                        {"12e3", std::nullopt},
                        {"1000000000", std::nullopt},
                        {".", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parseRateAmount(c.text), c.hundredths) << c.text;
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// A report from the command line reads the file as it is, never migrated: a
// file from before notes and tags has none, and one with them gives them.
TEST(ReportDataTest, ReadsNotesWhereTheFileHasThemAndNothingWhereItHasNot) {
  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::TempHome home;
  const auto file = home.root() / "old.sqlite";
  {
    // The tables are written out by hand, since a database opened through the program would get
    // its current layout. The scope closes this connection before the file is read.
    SQLite::Database old(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    old.exec(
        "CREATE TABLE work_sessions (id INTEGER PRIMARY KEY, started_at INTEGER NOT NULL, "
        "ended_at INTEGER, active_ms INTEGER NOT NULL, idle_ms INTEGER NOT NULL, project_id "
        "INTEGER, task_id INTEGER, created_at INTEGER NOT NULL);"
        "CREATE TABLE projects (id INTEGER PRIMARY KEY, name TEXT NOT NULL, color TEXT, archived "
        "INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
        "CREATE TABLE tasks (id INTEGER PRIMARY KEY, project_id INTEGER NOT NULL, name TEXT NOT "
        "NULL, archived INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);"
        "PRAGMA user_version = 3;");
    const auto at = LocalDateTime::local(2026, 12, 7, 9).millisecondsSinceEpoch();
    // The values follow the column order of the table above: a session of 60000 ms, one minute,
    // without idle time, project or task.
    old.exec("INSERT INTO work_sessions VALUES (1, " + std::to_string(at) + ", " +
             std::to_string(at + 60000) + ", 60000, 0, NULL, NULL, 0)");
  }
  const auto period =
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31));
  auto data = readReportDataFromFile(file, period);
  ASSERT_EQ(data.sessions.size(), 1u);
  // Missing columns read as empty words, the same as a session that has no note or tags, and the
  // session itself is still reported.
  EXPECT_EQ(data.sessions[0].words, SessionWords{});
  {
    SQLite::Database now(file.string(), SQLite::OPEN_READWRITE);
    // The user_version stays 3, so it is the presence of the columns, not the version number, that
    // decides whether notes are read. Tags are stored as a JSON array in one text column and come
    // back as a list.
    now.exec(
        "ALTER TABLE work_sessions ADD COLUMN note TEXT NOT NULL DEFAULT '';"
        "ALTER TABLE work_sessions ADD COLUMN tags TEXT NOT NULL DEFAULT '';"
        "UPDATE work_sessions SET note = 'Call', tags = '[\"client\"]';");
  }
  data = readReportDataFromFile(file, period);
  ASSERT_EQ(data.sessions.size(), 1u);
  EXPECT_EQ(data.sessions[0].words, (SessionWords{"Call", {"client"}}));
}

}  // namespace
}  // namespace vimo
