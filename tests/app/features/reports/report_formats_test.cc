#include <gtest/gtest.h>

#include "app/features/reports/data/report_writers.h"
#include "app/features/reports/presentation/report_table.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

// The two ids differ, so a lookup with the wrong one finds no name.
constexpr std::int64_t kProject = 1;
constexpr std::int64_t kTask = 7;

// Both days belong to the period. The default rule leaves the billed time unrounded.
ReportOptions wholeDecember(RoundingRule rounding = {}) {
  ReportOptions options;
  options.period =
      ReportPeriod::days(LocalDateTime::local(2026, 12, 1), LocalDateTime::local(2026, 12, 31));
  options.rounding = rounding;
  return options;
}

// One session of 50 minutes from 9:30 to 10:20. Its active 45:09 and idle 4:51 add up to exactly
// that span. The task carries the id of its project beside its name.
ReportData oneProject(const std::string& projectName, const std::string& taskName) {
  ReportData data;
  data.projectNames = {{kProject, projectName}};
  data.tasks = {{kTask, {kProject, taskName}}};
  WorkSession session;
  // This id shows up again in the event's UID.
  session.id = 42;
  session.startedAt = LocalDateTime::local(2026, 12, 7, 9, 30);
  session.endedAt = session.startedAt + minutes(50);
  session.active = minutes(45) + seconds(9);
  session.idle = minutes(4) + seconds(51);
  session.projectId = kProject;
  session.taskId = kTask;
  data.sessions = {session};
  return data;
}

// The description is a fixed text with a comma in it, so that the escaping can be seen. The last
// argument is a fixed moment too, which keeps the output independent of the clock.
std::string icsOf(const ReportData& data, const AppLocalizations& texts) {
  return sessionsIcs(
      data, wholeDecember(), reportLabels(texts), [](const WorkSession&) { return "Active, 0:45"; },
      LocalDateTime::local(2026, 12, 16, 12));
}

// A project or task name is data in every format: text in HTML, never a
// formula in CSV, escaped text in iCalendar.
TEST(ReportFormatsTest, HostileNamesAreDataInEveryFormat) {
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto texts = englishTexts();
  struct Case {
    std::string name;
    std::string html, csv, ics;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
       "<script>alert(1)</script>,", "SUMMARY:<script>alert(1)</script> / "},
      {"=HYPERLINK(\"http://x\",\"y\")", "=HYPERLINK(&quot;http://x&quot;,&quot;y&quot;)",
       "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",",
       "SUMMARY:=HYPERLINK(\"http://x\"\\,\"y\") / "},
      {"+1 & -2", "+1 &amp; -2", "\"'+1 & -2\",", "SUMMARY:+1 & -2 / "},
      {"@SUM(A1)", "@SUM(A1)", "\"'@SUM(A1)\",", "SUMMARY:@SUM(A1) / "},
      {"\tTab", "\tTab", "\"'\tTab\",", "SUMMARY:\tTab / "},
      {"Web, Inc; \"A\"\nline", "Web, Inc; &quot;A&quot;\nline", "\"Web, Inc; \"\"A\"\"\nline\",",
       "SUMMARY:Web\\, Inc\\; \"A\"\\nline / "},
  };
  for (const auto& c : cases) {
    const auto data = oneProject(c.name, "Task");
    const auto report = buildReport(data, wholeDecember(), reportLabels(texts));
    const auto table = reportTable(report, texts, LocalDateTime::local(2026, 12, 16));
    const auto html = reportHtml(table, "en");
    EXPECT_NE(html.find("<h2>" + c.html + "</h2>"), std::string::npos) << c.name << "\n" << html;
    EXPECT_EQ(html.find("<script>"), std::string::npos) << c.name;
    const auto csv = reportCsv(report, table);
    EXPECT_NE(csv.find("\r\nline," + c.csv + "Task,"), std::string::npos) << c.name << "\n" << csv;
    const auto ics = icsOf(data, texts);
    // Folded lines joined again, as a reader unfolds them.
    std::string unfolded;
    for (std::size_t i = 0; i < ics.size(); ++i) {
      if (ics.compare(i, 3, "\r\n ") == 0) {
        i += 2;
        continue;
      }
      unfolded += ics[i];
    }
    // A tab is a control character iCalendar text may not hold: a space.
    auto expectedIcs = c.ics;
    if (c.name.front() == '\t') expectedIcs = "SUMMARY: Tab / ";
    EXPECT_NE(unfolded.find(expectedIcs + "Task\r\n"), std::string::npos) << c.name << "\n"
                                                                          << unfolded;
  }
}

// Notes and tags are data as names are: escaped in the HTML's Notes cell,
// never a formula in the CSV's Notes and Tags columns; sums have none.
TEST(ReportFormatsTest, NotesAndTagsAreDataInTheirColumns) {
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto texts = englishTexts();
  auto data = oneProject("Web", "Bugs");
  data.sessions.front().words = {"<b>=1+2</b>", {"=cmd", "client"}};
  const auto report = buildReport(data, wholeDecember(), reportLabels(texts));
  const auto table = reportTable(report, texts, LocalDateTime::local(2026, 12, 16));
  const auto html = reportHtml(table, "en");
  EXPECT_NE(html.find("<th class=\"notes\">Notes</th>"), std::string::npos) << html;
  EXPECT_NE(html.find("<td class=\"notes\">&lt;b&gt;=1+2&lt;/b&gt; #=cmd #client</td>"),
            std::string::npos)
      << html;
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  const auto csv = reportCsv(report, table);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "kind,Project,Task,Tracked,Billed,Notes,Tags");
  EXPECT_NE(csv.find(",<b>=1+2</b>,\"'=cmd, client\"\r\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\r\nsubtotal,Web,Total,0.7525,0.7525,,\r\n"), std::string::npos) << csv;
  // Without words, no such columns at all.
  const auto plain = oneProject("Web", "Bugs");
  const auto plainReport = buildReport(plain, wholeDecember(), reportLabels(texts));
  const auto plainTable = reportTable(plainReport, texts, LocalDateTime::local(2026, 12, 16));
  EXPECT_EQ(reportCsv(plainReport, plainTable).find("Notes"), std::string::npos);
  EXPECT_EQ(reportHtml(plainTable, "en").find("notes\">"), std::string::npos);
}

TEST(ReportFormatsTest, ICalendarLinesAreFoldedWithinSeventyFiveOctetsAndTimesAreUtc) {
  testing::ScopedTimeZone paris("Europe/Paris");
  const auto texts = englishTexts();
  const auto folded = [](const std::string& ics) {
    std::size_t start = 0;
    while (start < ics.size()) {
      const auto end = ics.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "every line ends in CRLF";
      EXPECT_LE(end - start, 75u) << ics.substr(start, end - start);
      start = end + 2;
    }
  };
  // Bytes that are not UTF-8 (a restored backup, a hand-edited file) are
  // folded where the limit falls: the writer once stepped back to the line's
  // start over them and folded the same place forever.
  for (const auto& name : {std::string(100, '\x80'), std::string(70, 'x') + std::string(30, '\xBF'),
                           std::string(3, '\xF0') + std::string(200, '\x9F')}) {
    const auto ics = icsOf(oneProject(name, "T"), texts);
    folded(ics);
    EXPECT_LT(ics.size(), 2000u);
  }
  const auto ics = icsOf(oneProject(std::string(40, 'x') + "é" + std::string(40, 'y'), "T"), texts);
  folded(ics);
  EXPECT_NE(ics.find("DTSTART:20261207T083000Z\r\n"), std::string::npos) << "09:30 in Paris";
  EXPECT_NE(ics.find("DTEND:20261207T092000Z\r\n"), std::string::npos);
  EXPECT_NE(ics.find("UID:session-42-"), std::string::npos);
  EXPECT_NE(ics.find("DESCRIPTION:Active\\, 0:45\r\n"), std::string::npos);
  EXPECT_EQ(ics.find("\xC3\r\n"), std::string::npos) << "a fold never splits a character";

  // The note leads the description and the tags are the categories, each
  // escaped as RFC 5545 TEXT.
  auto noted = oneProject("Web", "T");
  noted.sessions.front().words = {"Call; then, \\ fix", {"client", "a,b"}};
  const auto withWords = icsOf(noted, texts);
  EXPECT_NE(withWords.find("DESCRIPTION:Call\\; then\\, \\\\ fix\\nActive\\, 0:45\r\n"),
            std::string::npos)
      << withWords;
  EXPECT_NE(withWords.find("CATEGORIES:client,a\\,b\r\n"), std::string::npos) << withWords;
}

// The table every format shows: billed in whole minutes once rounded, money
// through ICU in the interface's language, totals under their own label.
TEST(ReportFormatsTest, TheTableSpeaksTheInterfaceLanguage) {
  testing::ScopedTimeZone paris("Europe/Paris");
  auto data = oneProject("Web", "Bugs");
  data.projectRates = {{kProject, {9050, "EUR"}}};
  const auto rounding = RoundingRule{15, RoundingDirection::up, RoundingGranularity::session};
  const auto english = englishTexts();
  const auto french = frenchTexts();
  const auto en = reportTable(buildReport(data, wholeDecember(rounding), reportLabels(english)),
                              english, LocalDateTime::local(2026, 12, 16));
  const auto fr = reportTable(buildReport(data, wholeDecember(rounding), reportLabels(french)),
                              french, LocalDateTime::local(2026, 12, 16));
  EXPECT_EQ(en.header, (ReportTable::Row{"Task", "Tracked", "Billed", "Hours", "Rate", "Amount"}));
  ASSERT_EQ(en.sections.size(), 1u);
  EXPECT_EQ(en.sections[0].rows[0],
            (ReportTable::Row{"Bugs", "0:45:09", "1:00", "1.00", "€90.50", "€90.50"}));
  EXPECT_EQ(
      en.total,
      (std::vector<ReportTable::Row>{{"Total", "0:45:09", "1:00", "1.00", "€90.50", "€90.50"}}));
  EXPECT_EQ(en.rounding, "Rounding: 15 min, up, per session");
  EXPECT_EQ(fr.header[0], "Tâche");
  // French writes the figures its own way: a comma, the symbol after, a
  // narrow no-break space between.
  EXPECT_EQ(fr.sections[0].rows[0][3], "1,00");
  EXPECT_EQ(fr.sections[0].rows[0][5], "90,50\u00a0€");
  EXPECT_EQ(fr.total[0][0], "Total");
  EXPECT_EQ(fr.generated.rfind("Généré le ", 0), 0u) << fr.generated;

  const auto empty = reportTable(buildReport(ReportData{}, wholeDecember(), reportLabels(english)),
                                 english, LocalDateTime::local(2026, 12, 16));
  EXPECT_EQ(empty.emptyNote, "Nothing was tracked in this period.");
  EXPECT_EQ(empty.total, (std::vector<ReportTable::Row>{{"Total", "0:00:00", "0:00:00"}}));
}

}  // namespace
}  // namespace vimo
