#include "app/features/reports/domain/report.h"

#include <gtest/gtest.h>

#include "tests/support/temp_home.h"

namespace vimo {

// Lets GoogleTest print amounts in a failure. It stands outside the unnamed namespace because it
// is found through the namespace of its argument, vimo.
void PrintTo(const ReportAmount& amount, std::ostream* out) {
  *out << amount.hundredths << " " << amount.currency;
}

namespace {

constexpr std::int64_t kWeb = 1;
constexpr std::int64_t kDesign = 2;
constexpr std::int64_t kBugs = 10;  // a task of kWeb

// Each session gets 30 seconds of idle time and ends that much later, so idle time that slipped
// into the tracked figures would show up in the totals.
WorkSession session(LocalDateTime start, std::int64_t activeSeconds,
                    std::optional<std::int64_t> project = kWeb,
                    std::optional<std::int64_t> task = std::nullopt) {
  WorkSession s;
  s.id = 1;
  s.startedAt = start;
  s.endedAt = start + seconds(activeSeconds + 30);
  s.active = seconds(activeSeconds);
  s.idle = seconds(30);
  s.projectId = project;
  s.taskId = task;
  return s;
}

// Holds names only; the tests add their own sessions and rates.
ReportData names() {
  ReportData data;
  data.projectNames = {{kWeb, "Web"}, {kDesign, "Design"}};
  data.tasks = {{kBugs, {kWeb, "Bugs"}}};
  return data;
}

// Days are labelled month/day without padding, so December 7th reads "12/7".
ReportLabels labels() {
  return {"No project", "No task", [](LocalDateTime day) {
            return std::to_string(day.month()) + "/" + std::to_string(day.day());
          }};
}

// By default nothing is rounded and there is a line per task within each project.
ReportOptions december(RoundingRule rounding = {},
                       ReportGrouping grouping = ReportGrouping::projectTask) {
  ReportOptions options;
  options.period =
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31));
  options.rounding = rounding;
  options.grouping = grouping;
  return options;
}

TEST(RoundingRuleTest, EachDirectionOnTheStepsThatMatter) {
  struct Case {
    int step;
    RoundingDirection direction;
    std::int64_t seconds, expected;
  };
  // A multiple of the step stays as it is, and 0 stays 0 even when rounding up. For the nearest
  // step, exactly half goes up: 450 of 900 seconds gives 900, and 540 is one and a half steps of
  // 360, so it gives 720 while 539 gives 360. Step 0 passes the seconds through unchanged.
  const Case cases[] = {
      {15, RoundingDirection::up, 1, 900},       {15, RoundingDirection::up, 900, 900},
      {15, RoundingDirection::up, 901, 1800},    {15, RoundingDirection::down, 1799, 900},
      {15, RoundingDirection::nearest, 449, 0},  {15, RoundingDirection::nearest, 450, 900},
      {6, RoundingDirection::nearest, 539, 360}, {6, RoundingDirection::nearest, 540, 720},
      {1, RoundingDirection::up, 61, 120},       {60, RoundingDirection::down, 3599, 0},
      {60, RoundingDirection::up, 0, 0},         {0, RoundingDirection::up, 892, 892},
  };
  for (const auto& c : cases) {
    const RoundingRule rule{c.step, c.direction, RoundingGranularity::session};
    EXPECT_EQ(rule.apply(c.seconds), c.expected)
        << c.step << " min, direction " << static_cast<int>(c.direction) << ", " << c.seconds;
  }
  for (int step : {1, 5, 6, 10, 15, 30, 60}) EXPECT_TRUE(RoundingRule::allowedStep(step));
  // 0 is no step a person may choose, although apply() takes it as no rounding. Dividing the hour
  // evenly is not enough either: 2 and 20 do so and are refused.
  for (int step : {0, 2, 20, 45, 90}) EXPECT_FALSE(RoundingRule::allowedStep(step));
}

// Three 20-minute-and-a-bit sessions on one task over two days, and an
// 8-minute one on the project itself, rounded up to 15 minutes at each
// granularity: the billed time moves, the tracked time never does, and each
// total is the sum of its lines.
// A sum shows the rate when its rated lines have one between them.
TEST(ReportTest, ASumSaysTheOneRateItsRatedLinesShare) {
  const HourlyRate eighty{8000, "EUR"};
  const HourlyRate ninety{9000, "EUR"};
  auto line = [](std::optional<HourlyRate> rate, bool money) {
    ReportLine made{"line", {}, rate, {}, {}};
    if (money) made.figures.amounts.push_back({100, "EUR"});
    return made;
  };
  struct Case {
    const char* what;
    std::vector<ReportLine> lines;
    std::optional<HourlyRate> expected;
    // With another group of the first rate beside it.
    std::optional<HourlyRate> wholeReport;
  };
  const Case cases[] = {
      {"one rate, and a line without any",
       {line(eighty, true), line(std::nullopt, false), line(eighty, true)},
       eighty,
       eighty},
      {"two rates", {line(eighty, true), line(ninety, true)}, std::nullopt, std::nullopt},
      {"no rate", {line(std::nullopt, false)}, std::nullopt, eighty},
      {"a line of several rates of its own",
       {line(eighty, true), line(std::nullopt, true)},
       std::nullopt,
       std::nullopt},
  };
  for (const auto& c : cases) {
    ReportGroup group{"group", c.lines, {}};
    EXPECT_EQ(sharedRate(group), c.expected) << c.what;
    Report report;
    report.groups = {group, ReportGroup{"other", {line(eighty, true)}, {}}};
    EXPECT_EQ(sharedRate(report), c.wholeReport) << c.what << ", over the whole report";
  }
}

// Three 20-minute-and-a-bit sessions on one task over two days, and an
// 8-minute one on the project itself, rounded up to 15 minutes at each
// granularity: the billed time moves, the tracked time never does, and each
// total is the sum of its lines.
TEST(ReportTest, GranularityDecidesWhatIsRoundedAndTotalsAddUpTheLines) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto data = names();
  const auto day1 = LocalDateTime::local(2026, 12, 7, 9);
  const auto day2 = LocalDateTime::local(2026, 12, 8, 9);
  // 1210 seconds are 20:10, a little over one step, so where the rounding happens makes a visible
  // difference.
  data.sessions = {session(day1, 1210, kWeb, kBugs), session(day1 + minutes(60), 1210, kWeb, kBugs),
                   session(day2, 1210, kWeb, kBugs), session(day2 + minutes(60), 480, kWeb)};
  struct Case {
    RoundingGranularity granularity;
    std::int64_t bugsBilled, projectBilled;
  };
  // Per session, 20:10 becomes 30:00 three times, 5400 seconds. The other two both end at 4500,
  // one as 2700 + 1800 and one as a single step up from 3630. The 480 seconds without a task
  // become 900 each time.
  const Case cases[] = {
      {RoundingGranularity::session, 3 * 1800, 900},
      {RoundingGranularity::dayAndTarget, 2700 + 1800, 900},  // 40:20 → 45, 20:10 → 30
      {RoundingGranularity::target, 4500, 900},               // 1:00:30 → 1:15
  };
  for (const auto& c : cases) {
    const auto report =
        buildReport(data, december({15, RoundingDirection::up, c.granularity}), labels());
    ASSERT_EQ(report.groups.size(), 1u);
    const auto& web = report.groups[0];
    EXPECT_EQ(web.title, "Web");
    ASSERT_EQ(web.lines.size(), 2u);
    // Time on the project itself has a line of its own, ahead of the tasks, although "Bugs" would
    // come first by name.
    EXPECT_EQ(web.lines[0].label, "No task");
    EXPECT_EQ(web.lines[1].label, "Bugs");
    EXPECT_EQ(web.lines[0].figures.billedSeconds, c.projectBilled);
    EXPECT_EQ(web.lines[1].figures.billedSeconds, c.bugsBilled);
    EXPECT_EQ(web.lines[1].figures.trackedSeconds, 3 * 1210);
    EXPECT_EQ(web.total.billedSeconds, c.projectBilled + c.bugsBilled);
    EXPECT_EQ(report.total.trackedSeconds, 3 * 1210 + 480);
    EXPECT_EQ(report.sessionCount, 4u);
  }
  // A unit coarser than a line is taken within the line: per target with a
  // line per day rounds each day's time on the task.
  const auto byDay = buildReport(data,
                                 december({15, RoundingDirection::up, RoundingGranularity::target},
                                          ReportGrouping::projectDay),
                                 labels());
  ASSERT_EQ(byDay.groups[0].lines.size(), 2u);
  EXPECT_EQ(byDay.groups[0].lines[0].label, "12/7");
  EXPECT_EQ(byDay.groups[0].lines[0].figures.billedSeconds, 2700);
  // The second day holds 20:10 on the task and 8:00 on the project. Each is rounded by itself,
  // 1800 + 900 = 2700; rounding their sum of 1690 seconds would give only 1800.
  EXPECT_EQ(byDay.groups[0].lines[1].figures.billedSeconds, 1800 + 900);
  EXPECT_EQ(byDay.total.billedSeconds, 2700 + 2700);
}

TEST(ReportTest, GroupingsOrderProjectsByNameDaysByDateAndSessionsWithoutAProjectLast) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto data = names();
  data.sessions = {session(LocalDateTime::local(2026, 12, 9, 10), 600, kWeb),
                   session(LocalDateTime::local(2026, 12, 2, 10), 60, std::nullopt),
                   session(LocalDateTime::local(2026, 12, 2, 11), 120, kDesign)};
  const auto byProject = buildReport(data, december(), labels());
  ASSERT_EQ(byProject.groups.size(), 3u);
  EXPECT_EQ(byProject.groups[0].title, "Design");
  EXPECT_EQ(byProject.groups[1].title, "Web");
  EXPECT_EQ(byProject.groups[2].title, "No project");

  const auto byDay = buildReport(data, december({}, ReportGrouping::dayProject), labels());
  ASSERT_EQ(byDay.groups.size(), 2u);
  EXPECT_EQ(byDay.groups[0].title, "12/2");
  ASSERT_EQ(byDay.groups[0].lines.size(), 2u);
  EXPECT_EQ(byDay.groups[0].lines[0].label, "Design");
  EXPECT_EQ(byDay.groups[0].lines[1].label, "No project");
  EXPECT_EQ(byDay.groups[1].title, "12/9");

  // Without rounding, billed is tracked to the second.
  EXPECT_EQ(byDay.total.billedSeconds, 780);
  EXPECT_EQ(byDay.total.trackedSeconds, 780);

  // Milliseconds add up before they are cut to seconds, as on the
  // statistics screen: three sessions of 1.6 s are 4 s, not 3.
  auto shortOnes = names();
  for (int i = 0; i < 3; ++i) {
    auto s = session(LocalDateTime::local(2026, 12, 3, 9, i), 0, kDesign);
    s.active = milliseconds(1600);
    shortOnes.sessions.push_back(s);
  }
  const auto brief = buildReport(shortOnes, december(), labels());
  EXPECT_EQ(brief.total.trackedSeconds, 4);
  EXPECT_EQ(brief.total.billedSeconds, 4);

  // Sessions that tracked nothing to the second (a double toggle stored by an
  // older version) bill nothing, however they are rounded.
  auto empty = names();
  for (int i = 0; i < 10; ++i) {
    auto s = session(LocalDateTime::local(2026, 12, 3, 9, i), 0, kDesign);
    s.active = milliseconds(21);
    empty.sessions.push_back(s);
  }
  for (const auto unit : {RoundingGranularity::session, RoundingGranularity::dayAndTarget}) {
    const auto none = buildReport(empty, december({15, RoundingDirection::up, unit}), labels());
    EXPECT_EQ(none.total.billedSeconds, 0);
  }

  // Chosen projects leave out the others and the sessions without one.
  auto chosen = december();
  chosen.projectIds = {kWeb};
  const auto web = buildReport(data, chosen, labels());
  ASSERT_EQ(web.groups.size(), 1u);
  EXPECT_EQ(web.total.trackedSeconds, 600);
}

// A session belongs to the day it started on, across midnight and across the
// ends of the period; the daylight-saving days are days like the others.
TEST(ReportTest, DaysAndPeriodEndsFollowTheLocalCalendar) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto data = names();
  // The first session runs past midnight into March 29th, but its three hours all count for the
  // 28th. With one hour on each of the two clock-change days, the total is 5 hours.
  data.sessions = {
      session(LocalDateTime::local(2026, 3, 28, 23, 30), 3 * 3600),  // into the 23-hour day
      session(LocalDateTime::local(2026, 3, 29, 1, 30), 3600),       // spans 2:00 → 3:00
      session(LocalDateTime::local(2026, 10, 25, 2, 30), 3600),      // the 25-hour day
      session(LocalDateTime::local(2026, 3, 27, 23, 59, 59), 600),   // the day before: out
      session(LocalDateTime::local(2026, 10, 26, 0, 0, 0), 600),     // the day after: out
  };
  ReportOptions options;
  // The times of day, 15:00 and 8:00, must not matter. The period takes in the whole of October
  // 25th and stops at midnight, so the session at 0:00 on the 26th is out.
  options.period = ReportPeriod::days(LocalDateTime::local(2026, 3, 28, 15),
                                      LocalDateTime::local(2026, 10, 25, 8));
  options.grouping = ReportGrouping::dayProject;
  const auto report = buildReport(data, options, labels());
  ASSERT_EQ(report.groups.size(), 3u);
  EXPECT_EQ(report.groups[0].title, "3/28");
  EXPECT_EQ(report.groups[0].total.trackedSeconds, 3 * 3600);
  EXPECT_EQ(report.groups[1].title, "3/29");
  EXPECT_EQ(report.groups[2].title, "10/25");
  EXPECT_EQ(report.total.trackedSeconds, 5 * 3600);

  // None of these sessions is in December, so the report is empty, with zero totals and no money,
  // even though a rounding rule is set.
  const auto nothing = buildReport(
      data, december({15, RoundingDirection::up, RoundingGranularity::session}), labels());
  EXPECT_TRUE(nothing.empty());
  EXPECT_EQ(nothing.total, ReportFigures{});
  EXPECT_FALSE(nothing.hasMoney);
}

TEST(ReportTest, MoneyIsTheShownHoursTimesTheRateAndTotalsArePerCurrency) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto data = names();
  data.projectRates = {{kWeb, {9000, "EUR"}}, {kDesign, {5000, "USD"}}};
  data.taskRates = {{kBugs, {12000, "EUR"}}};
  const auto day = LocalDateTime::local(2026, 12, 7, 9);
  data.sessions = {session(day, 1200, kWeb, kBugs),
                   session(day + minutes(30), 1200, kWeb, kBugs),
                   session(day + minutes(60), 1200, kWeb, kBugs),
                   session(day + minutes(90), 1200, kWeb),
                   session(day + minutes(120), 1200, kDesign),
                   session(day + minutes(150), 1200, std::nullopt)};
  // 20 minutes each, rounded per session to 1 minute: 0.33 h per session.
  const auto report = buildReport(
      data, december({1, RoundingDirection::nearest, RoundingGranularity::session}), labels());
  ASSERT_TRUE(report.hasMoney);
  const auto& web = report.groups[1];
  ASSERT_EQ(web.lines.size(), 2u);
  const auto& bugs = web.lines[1];
  EXPECT_EQ(bugs.figures.ratedHundredthsOfHour, 100);  // 1:00 of three sessions
  EXPECT_EQ(bugs.rate, (HourlyRate{12000, "EUR"}));
  EXPECT_EQ(bugs.figures.amounts, (std::vector<ReportAmount>{{12000, "EUR"}}));
  EXPECT_EQ(web.lines[0].figures.amounts,
            (std::vector<ReportAmount>{{2970, "EUR"}}));  // 0.33 h × 90.00
  EXPECT_EQ(report.groups[2].title, "No project");
  EXPECT_TRUE(report.groups[2].lines[0].figures.amounts.empty());
  EXPECT_EQ(report.total.amounts, (std::vector<ReportAmount>{{14970, "EUR"}, {1650, "USD"}}));
  EXPECT_EQ(report.total.ratedHundredthsOfHour, 100 + 33 + 33) << "the unrated hour adds none";

  // Tasks with their own rate and the project's time on one day's line: each
  // rate's share of the line, and no single rate to show.
  const auto byDay = buildReport(data, december({}, ReportGrouping::projectDay), labels());
  const auto& webDay = byDay.groups[1].lines[0];
  EXPECT_FALSE(webDay.rate);
  EXPECT_EQ(webDay.figures.amounts, (std::vector<ReportAmount>{{12000 + 2970, "EUR"}}));
}

// A year of sessions of a few minutes and some milliseconds each, on rated,
// unrated and differently rated tasks: each grouping once cut each line's
// milliseconds to the second before summing (minutes lost by day), and a line
// of the day mixing rated and unrated tasks showed all its hours beside the
// rated share's money.
TEST(ReportTest, EveryGroupingGivesTheSameTotalsAndEachLinesHoursAreWhatItsMoneyIsFor) {
  testing::ScopedTimeZone paris("Europe/Paris");
  constexpr std::int64_t kDocs = 11;   // a task of kWeb with a rate of its own
  constexpr std::int64_t kCalls = 12;  // a task of kDesign, which has no rate
  auto data = names();
  data.tasks[kDocs] = {kWeb, "Docs"};
  data.tasks[kCalls] = {kDesign, "Calls"};
  data.projectRates = {{kWeb, {7525, "EUR"}}};
  data.taskRates = {{kDocs, {9050, "EUR"}}, {kCalls, {4033, "USD"}}};
  std::int64_t storedMs = 0;
  const std::optional<std::int64_t> tasks[] = {kBugs, kDocs, std::nullopt, kCalls, std::nullopt};
  const std::optional<std::int64_t> projects[] = {kWeb, kWeb, kWeb, kDesign, kDesign};
  for (int i = 0; i < 600; ++i) {
    auto s = session(LocalDateTime::local(2026, 12, 1 + i % 31, 8, i % 50), 0, projects[i % 5],
                     tasks[i % 5]);
    s.active = milliseconds(61'000 + (i * 7919) % 400'000);
    storedMs += s.active.count() / 1000;
    data.sessions.push_back(s);
  }
  const RoundingRule rules[] = {
      {},
      {15, RoundingDirection::up, RoundingGranularity::session},
      {6, RoundingDirection::nearest, RoundingGranularity::dayAndTarget},
  };
  for (const auto& rule : rules) {
    std::optional<ReportFigures> first;
    for (const auto grouping :
         {ReportGrouping::projectTask, ReportGrouping::projectDay, ReportGrouping::dayProject}) {
      const auto report = buildReport(data, december(rule, grouping), labels());
      const auto where = "step " + std::to_string(rule.stepMinutes) + ", grouping " +
                         std::to_string(static_cast<int>(grouping));
      EXPECT_EQ(report.total.trackedSeconds, storedMs / 1000) << where << ": as stored";
      if (rule.none()) EXPECT_EQ(report.total.billedSeconds, report.total.trackedSeconds);
      if (!first) first = report.total;
      EXPECT_EQ(report.total, *first) << where;
      ReportFigures sum;
      for (const auto& group : report.groups) {
        ReportFigures groupSum;
        for (const auto& line : group.lines) {
          groupSum.add(line.figures);
          // One rate: the amount is its hours times the rate, to the cent.
          if (line.rate) {
            ASSERT_EQ(line.figures.amounts.size(), 1u);
            const double product =
                line.figures.ratedHundredthsOfHour * line.rate->hundredthsPerHour / 100.0;
            EXPECT_LE(std::abs(line.figures.amounts[0].hundredths - product), 1.0)
                << where << ", " << group.title << " / " << line.label;
          }
          if (line.figures.amounts.empty()) EXPECT_EQ(line.figures.ratedHundredthsOfHour, 0);
        }
        EXPECT_EQ(groupSum, group.total) << where << ", " << group.title;
        sum.add(group.total);
      }
      EXPECT_EQ(sum, report.total) << where;
    }
  }
  // Design's calls are rated, its own time is not: its hours are the calls'.
  const auto byTask = buildReport(data, december(), labels());
  const auto byDay = buildReport(data, december({}, ReportGrouping::dayProject), labels());
  std::int64_t callsHours = 0;
  for (const auto& line : byTask.groups[0].lines)
    if (line.label == "Calls") callsHours = line.figures.ratedHundredthsOfHour;
  std::int64_t designHoursByDay = 0;
  for (const auto& group : byDay.groups)
    for (const auto& line : group.lines)
      if (line.label == "Design") designHoursByDay += line.figures.ratedHundredthsOfHour;
  EXPECT_GT(callsHours, 0);
  EXPECT_EQ(designHoursByDay, callsHours);
}

// The notes of a line: each session's where lines are days, each note once
// where they are tasks; its tags once each. A tag filter keeps the sessions
// carrying any chosen tag, in any case.
TEST(ReportTest, LinesCarryTheirNotesAndTagsAndATagFilterKeepsItsSessions) {
  auto data = names();
  auto worded = [](WorkSession s, std::string note, std::vector<std::string> tags) {
    s.words = {std::move(note), std::move(tags)};
    return s;
  };
  const auto day1 = LocalDateTime::local(2026, 12, 2, 9);
  const auto day2 = LocalDateTime::local(2026, 12, 3, 9);
  data.sessions = {
      worded(session(day1, 600, kWeb, kBugs), "Login fix", {"client"}),
      worded(session(day1 + std::chrono::hours(1), 600, kWeb, kBugs), "Login fix", {"Call"}),
      worded(session(day2, 600, kWeb, kBugs), "Review", {"CLIENT"}),
      worded(session(day2 + std::chrono::hours(1), 300, kDesign), "", {})};
  struct Case {
    ReportGrouping grouping;
    std::vector<std::string> tags;
    std::vector<std::vector<std::string>> notes;  // per line, in order shown
    std::vector<std::vector<std::string>> lineTags;
  };
  const Case cases[] = {
      {ReportGrouping::projectTask, {}, {{}, {"Login fix", "Review"}}, {{}, {"client", "Call"}}},
      {ReportGrouping::projectDay,
       {},
       {{}, {"Login fix", "Login fix"}, {"Review"}},
       {{}, {"client", "Call"}, {"CLIENT"}}},
      {ReportGrouping::projectTask, {"Client"}, {{"Login fix", "Review"}}, {{"client"}}},
      {ReportGrouping::dayProject, {"call", "nothing"}, {{"Login fix"}}, {{"Call"}}},
  };
  for (const auto& c : cases) {
    auto options = december({}, c.grouping);
    options.tags = c.tags;
    const auto report = buildReport(data, options, labels());
    std::vector<std::vector<std::string>> notes;
    std::vector<std::vector<std::string>> tags;
    for (const auto& group : report.groups) {
      for (const auto& line : group.lines) {
        notes.push_back(line.notes);
        tags.push_back(line.tags);
      }
    }
    const auto what = "grouping " + std::to_string(static_cast<int>(c.grouping)) + ", " +
                      std::to_string(c.tags.size()) + " tags";
    EXPECT_EQ(notes, c.notes) << what;
    EXPECT_EQ(tags, c.lineTags) << what;
    EXPECT_TRUE(report.hasWords) << what;
  }
  auto options = december();
  options.tags = {"client"};
  EXPECT_EQ(buildReport(data, options, labels()).total.trackedSeconds, 1200)
      << "the filtered report counts only the chosen tag's sessions";
}

TEST(ReportPeriodTest, PresetsAroundADay) {
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto wednesday = LocalDateTime::local(2026, 12, 16, 15);
  struct Case {
    ReportPreset preset;
    LocalDateTime first, last;
  };
  // Weeks run from Monday to Sunday. The last day is part of the period, and the afternoon hour of
  // the starting moment is dropped.
  const Case cases[] = {
      {ReportPreset::thisWeek, LocalDateTime::local(2026, 12, 14),
       LocalDateTime::local(2026, 12, 20)},
      {ReportPreset::lastWeek, LocalDateTime::local(2026, 12, 7),
       LocalDateTime::local(2026, 12, 13)},
      {ReportPreset::thisMonth, LocalDateTime::local(2026, 12, 1),
       LocalDateTime::local(2026, 12, 31)},
      {ReportPreset::lastMonth, LocalDateTime::local(2026, 11, 1),
       LocalDateTime::local(2026, 11, 30)},
      {ReportPreset::thisYear, LocalDateTime::local(2026, 1, 1),
       LocalDateTime::local(2026, 12, 31)},
  };
  for (const auto& c : cases) {
    const auto period = presetPeriod(c.preset, wednesday);
    EXPECT_EQ(period.firstDay, c.first) << static_cast<int>(c.preset);
    EXPECT_EQ(period.lastDay, c.last) << static_cast<int>(c.preset);
  }
  // Last month from March 31st across the October change: whole months.
  const auto fromMarch = presetPeriod(ReportPreset::lastMonth, LocalDateTime::local(2026, 3, 31));
  // February has no 31st, so going back a month from the date itself would not land in February;
  // the result has to be its first and last day.
  EXPECT_EQ(fromMarch.firstDay, LocalDateTime::local(2026, 2, 1));
  EXPECT_EQ(fromMarch.lastDay, LocalDateTime::local(2026, 2, 28));
}

}  // namespace
}  // namespace vimo
