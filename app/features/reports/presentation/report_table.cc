/*
 * Lays a computed report out as rows of localized text. reportTable fills in the headings, then
 * passes each group's lines and totals through a TableMaker, which formats the figures into cells,
 * and ends with the total of the whole report. Whether the report has money decides the shape:
 * three columns without it, six with it, and the header, the line rows and the total rows each
 * have to follow that same choice. The duration and word helpers are plain functions that keep no
 * state.
 */
#include "app/features/reports/presentation/report_table.h"

#include <cstdio>

#include "app/core/l10n/date_formatter.h"
#include "app/core/l10n/number_formatter.h"

namespace vimo {
namespace {

// Expects zero or more: the padding goes before the number, so a sign would end up behind the
// zero. The callers pass remainders of magnitudes.
std::string twoDigits(std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Keeps a reference to the report, which must outlive it, and its own copy of the locale.
class TableMaker {
 public:
  TableMaker(const Report& report, const std::string& locale) : _report(report), _locale(locale) {}

  ReportTable::Row lineRow(const std::string& label, const ReportFigures& figures,
                           const std::optional<HourlyRate>& rate) const {
    ReportTable::Row row{label, hoursMinutesSeconds(figures.trackedSeconds),
                         _billed(figures.billedSeconds)};
    if (_report.hasMoney) {
      // A line without amounts gets an empty cell rather than none, so the rate and amount after
      // it stay under their headings.
      row.push_back(figures.amounts.empty()
                        ? std::string()
                        : NumberFormatter::hundredths(figures.ratedHundredthsOfHour, _locale));
      row.push_back(rate ? NumberFormatter::money(rate->hundredthsPerHour, rate->currency, _locale)
                         : std::string());
      // Amounts in different currencies cannot be added up, so a line shows them side by side in
      // one cell, joined by " + ". The totals give each its own row instead.
      std::string amounts;
      for (const auto& amount : figures.amounts) {
        if (!amounts.empty()) amounts += " + ";
        amounts += NumberFormatter::money(amount.hundredths, amount.currency, _locale);
      }
      row.push_back(amounts);
    }
    return row;
  }

  // Sums of hours count the lines that have money; a line without a rate
  // shows no hours and adds none.
  // `rate`: the one rate all its rated lines have, said as theirs are.
  std::vector<ReportTable::Row> totalRows(const std::string& label, const ReportFigures& total,
                                          const std::optional<HourlyRate>& rate) const {
    ReportTable::Row first{label, hoursMinutesSeconds(total.trackedSeconds),
                           _billed(total.billedSeconds)};
    if (!_report.hasMoney) return {first};
    const auto hours = total.ratedHundredthsOfHour;
    first.push_back(hours > 0 ? NumberFormatter::hundredths(hours, _locale) : std::string());
    first.push_back(rate ? NumberFormatter::money(rate->hundredthsPerHour, rate->currency, _locale)
                         : std::string());
    // The first row carries the label, the times, the hours, the rate and the first amount. Each
    // further currency adds a row with five empty cells before its amount, so a total in three
    // currencies takes three rows.
    std::vector<ReportTable::Row> rows{first};
    for (std::size_t i = 0; i < total.amounts.size(); ++i) {
      const auto text =
          NumberFormatter::money(total.amounts[i].hundredths, total.amounts[i].currency, _locale);
      if (i == 0) {
        rows[0].push_back(text);
      } else {
        rows.push_back({"", "", "", "", "", text});
      }
    }
    // Without an amount the loop adds nothing, and the first row would be one cell short of the
    // header.
    if (total.amounts.empty()) rows[0].emplace_back();
    return rows;
  }

 private:
  [[nodiscard]] std::string _billed(std::int64_t seconds) const {
    // Rounded to whole minutes, the seconds are always zero: not shown.
    return _report.options.rounding.none() ? hoursMinutesSeconds(seconds) : hoursMinutes(seconds);
  }

  const Report& _report;
  std::string _locale;
};

std::string dayText(LocalDateTime day, const std::string& locale) {
  return DateFormatter::skeleton(day, "yMMMdE", locale);
}

std::string roundingText(const RoundingRule& rule, const AppLocalizations& texts) {
  if (rule.none()) return {};
  const std::string direction = rule.direction == RoundingDirection::up ? texts.roundUp()
                                : rule.direction == RoundingDirection::nearest
                                    ? texts.roundNearest()
                                    : texts.roundDown();
  const std::string unit = rule.granularity == RoundingGranularity::session ? texts.perSession()
                           : rule.granularity == RoundingGranularity::dayAndTarget
                               ? texts.perDayAndTask()
                               : texts.perTaskTotal();
  return texts.roundingSummary(texts.minutesValue(rule.stepMinutes), direction, unit);
}

}  // namespace

std::string hoursMinutes(std::int64_t seconds) {
  const bool negative = seconds < 0;
  // The sign is taken off before dividing and put back in front, so -3900 seconds read "-1:05".
  // Seconds short of a full minute are dropped: 3959 also gives 65 minutes, "1:05".
  const auto minutes = (negative ? -seconds : seconds) / 60;
  return (negative ? "-" : "") + std::to_string(minutes / 60) + ":" + twoDigits(minutes % 60);
}

std::string hoursMinutesSeconds(std::int64_t seconds) {
  const bool negative = seconds < 0;
  const auto magnitude = negative ? -seconds : seconds;
  // hoursMinutes gets the magnitude, so the sign is written once. For 3909 seconds it gives
  // "1:05", and the remaining 9 seconds make it "1:05:09".
  return (negative ? "-" : "") + hoursMinutes(magnitude) + ":" + twoDigits(magnitude % 60);
}

std::string wordsText(const ReportLine& line) {
  std::string text;
  for (const auto& note : line.notes) {
    if (!text.empty()) text += "; ";
    text += note;
  }
  // The test looks at the whole text, not just the tags: a space parts the first tag from the
  // notes, and a line with tags alone starts at its first "#".
  for (const auto& tag : line.tags) {
    if (!text.empty()) text += ' ';
    text += "#" + tag;
  }
  return text;
}

ReportLabels reportLabels(const AppLocalizations& texts) {
  // The day callback holds its own copy of the locale, so it does not need `texts` once the labels
  // are made.
  return {texts.noProject(), texts.noTask(),
          [locale = texts.localeName()](LocalDateTime day) { return dayText(day, locale); }};
}

ReportTable reportTable(const Report& report, const AppLocalizations& texts,
                        LocalDateTime generatedAt) {
  const auto& locale = texts.localeName();
  ReportTable table;
  table.title = texts.reportTitle();
  const auto& period = report.options.period;
  table.period = DateFormatter::skeleton(period.firstDay, "yMMMd", locale) + " – " +
                 DateFormatter::skeleton(period.lastDay, "yMMMd", locale);
  table.generated = texts.generatedOn(DateFormatter::skeleton(generatedAt, "yMMMd", locale));
  table.rounding = roundingText(report.options.rounding, texts);
  std::string first;
  // The grouping decides which heading goes to the sections and which to the first column: with
  // projectDay the sections are projects and the lines days, with dayProject the reverse.
  switch (report.options.grouping) {
    case ReportGrouping::projectTask:
      first = texts.taskLabel();
      table.groupHeader = texts.projectLabel();
      break;
    case ReportGrouping::projectDay:
      first = texts.dayLabel();
      table.groupHeader = texts.projectLabel();
      break;
    case ReportGrouping::dayProject:
      first = texts.projectLabel();
      table.groupHeader = texts.dayLabel();
      break;
  }
  // The order of these columns, and of the three added for money below, must match the order in
  // which TableMaker pushes its cells.
  table.header = {first, texts.trackedColumn(), texts.billedColumn()};
  table.currencyHeader = texts.currencyColumn();
  table.totalLabel = texts.totalLabel();
  if (report.hasWords) {
    table.notesHeader = texts.notesColumn();
    table.tagsHeader = texts.tagsColumn();
  }
  if (report.hasMoney) {
    table.header.push_back(texts.hoursColumn());
    table.header.push_back(texts.rateColumn());
    table.header.push_back(texts.amountColumn());
  }
  const TableMaker maker(report, locale);
  for (const auto& group : report.groups) {
    ReportTable::Section section;
    section.title = group.title;
    for (const auto& line : group.lines) {
      section.rows.push_back(maker.lineRow(line.label, line.figures, line.rate));
      // Pushed even when the text is empty, so that words[i] belongs to rows[i].
      section.words.push_back(wordsText(line));
    }
    section.total = maker.totalRows(texts.totalLabel(), group.total, sharedRate(group));
    table.sections.push_back(std::move(section));
  }
  table.total = maker.totalRows(texts.totalLabel(), report.total, sharedRate(report));
  // The note comes on top of the total rows, which are made for an empty report as well.
  if (report.empty()) table.emptyNote = texts.nothingTrackedInPeriod();
  // The placeholders go in as if they were the page numbers, so the translation decides where they
  // stand and the numbers can be put in later.
  table.pageOf = texts.pageOf("{page}", "{pages}");
  return table;
}

}  // namespace vimo
