#include "app/features/reports/domain/report.h"

#include <glib.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/features/reports/domain/apportion.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {
namespace {

// Where a session lands. Ids are -1 for "none"; a day is its civil day number.
struct LineKey {
  std::int64_t group = -1;
  std::int64_t line = -1;
  auto operator<=>(const LineKey&) const = default;
};

// One rounding unit within a line: a session, a day's time on a task, or a
// task's time (the task of -1 is the project itself).
struct UnitKey {
  std::int64_t session = -1;
  long day = -1;
  std::int64_t task = -1;
  auto operator<=>(const UnitKey&) const = default;
};

struct Unit {
  // Summed before it is cut to seconds: the statistics screen and History
  // add sessions' milliseconds too, so the same time reads the same there.
  Duration tracked{0};
  std::optional<HourlyRate> rate;
};

struct RateKey {
  std::string currency;
  std::int64_t hundredthsPerHour = 0;
  auto operator<=>(const RateKey&) const = default;
};

constexpr std::int64_t kMicros = 1'000'000;

// A line's exact time in microseconds: tracked, billed, billed at each rate
// and billed at none.
struct LineSums {
  std::string label;
  std::int64_t tracked = 0;
  std::int64_t billed = 0;
  std::map<RateKey, std::int64_t> billedByRate;
  std::int64_t unrated = 0;
};

std::int64_t money(std::int64_t hundredthsOfHour, std::int64_t hundredthsPerHour) {
  // Both in hundredths: the product is in ten-thousandths; halves go up.
  const std::int64_t product = hundredthsOfHour * hundredthsPerHour;
  return product >= 0 ? (product + 50) / 100 : -((-product + 50) / 100);
}

void addAmount(std::vector<ReportAmount>& amounts, const ReportAmount& amount) {
  const auto it = std::find_if(amounts.begin(), amounts.end(), [&](const ReportAmount& a) {
    return a.currency == amount.currency;
  });
  if (it != amounts.end()) {
    it->hundredths += amount.hundredths;
    return;
  }
  amounts.push_back(amount);
  std::sort(amounts.begin(), amounts.end(),
            [](const ReportAmount& a, const ReportAmount& b) { return a.currency < b.currency; });
}

bool namedBefore(const std::string& a, const std::string& b) {
  const int order = g_utf8_collate(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

class ReportBuilder {
 public:
  ReportBuilder(const ReportData& data, const ReportOptions& options, const ReportLabels& labels)
      : _data(data), _options(options), _labels(labels) {}

  Report build() {
    Report report;
    report.options = _options;
    for (std::size_t i = 0; i < _data.sessions.size(); ++i) {
      const auto& session = _data.sessions[i];
      if (!_included(session)) continue;
      ++report.sessionCount;
      _place(session, static_cast<std::int64_t>(i));
    }
    // Every line in the order shown, with what its units add up to.
    std::vector<std::pair<std::int64_t, std::vector<LineSums>>> groups;
    std::vector<LineKey> keys;
    for (const auto& groupKey : _orderedGroups()) {
      std::vector<std::pair<LineKey, LineSums>> lines;
      for (const auto& [key, units] : _lines) {
        if (key.group == groupKey) lines.emplace_back(key, _sums(units));
      }
      std::stable_sort(lines.begin(), lines.end(),
                       [&](const auto& a, const auto& b) { return _lineBefore(a.first, b.first); });
      std::vector<LineSums> sums;
      for (auto& [key, line] : lines) {
        line.label = _lineLabel(key);
        sums.push_back(std::move(line));
        keys.push_back(key);
      }
      groups.emplace_back(groupKey, std::move(sums));
    }
    std::vector<const LineSums*> all;
    for (const auto& [_, lines] : groups)
      for (const auto& line : lines) all.push_back(&line);
    const auto figures = _figures(all);

    std::size_t next = 0;
    for (auto& [groupKey, lines] : groups) {
      ReportGroup group;
      group.title = _groupTitle(groupKey);
      for (auto& sums : lines) {
        ReportLine line{std::move(sums.label), figures[next++], std::nullopt, {}, {}};
        if (const auto words = _words.find(keys[next - 1]); words != _words.end()) {
          line.notes = std::move(words->second.notes);
          line.tags = std::move(words->second.tags);
          report.hasWords = true;
        }
        if (sums.billedByRate.size() == 1 && sums.unrated == 0) {
          const auto& rate = sums.billedByRate.begin()->first;
          line.rate = HourlyRate{rate.hundredthsPerHour, rate.currency};
        }
        group.lines.push_back(std::move(line));
      }
      for (const auto& line : group.lines) {
        group.total.add(line.figures);
        report.hasMoney = report.hasMoney || !line.figures.amounts.empty();
      }
      report.total.add(group.total);
      report.groups.push_back(std::move(group));
    }
    return report;
  }

 private:
  [[nodiscard]] bool _included(const WorkSession& session) const {
    if (session.startedAt < _options.period.firstDay || session.startedAt >= _options.period.end())
      return false;
    if (!_options.projectIds.empty() &&
        !(session.projectId && _options.projectIds.contains(*session.projectId)))
      return false;
    if (_options.tags.empty()) return true;
    return std::any_of(
        session.words.tags.begin(), session.words.tags.end(), [this](const std::string& tag) {
          return std::any_of(_options.tags.begin(), _options.tags.end(),
                             [&](const std::string& chosen) { return sameTag(tag, chosen); });
        });
  }

  // Days list each session's note; tasks, the notes of all their days,
  // each once.
  void _addWords(const LineKey& line, const SessionWords& words) {
    if (words.note.empty() && words.tags.empty()) return;
    auto& kept = _words[line];
    const bool eachOnce = _options.grouping == ReportGrouping::projectTask;
    if (!words.note.empty() && (!eachOnce || std::find(kept.notes.begin(), kept.notes.end(),
                                                       words.note) == kept.notes.end()))
      kept.notes.push_back(words.note);
    for (const auto& tag : words.tags) kept.tags = withTag(std::move(kept.tags), tag);
  }

  [[nodiscard]] std::optional<std::int64_t> _taskOf(const WorkSession& session) const {
    // A task that moved to another project (or is gone) no longer names this
    // session's work: the session counts for its project alone.
    if (!session.taskId) return std::nullopt;
    const auto task = _data.tasks.find(*session.taskId);
    if (task == _data.tasks.end() || !session.projectId ||
        task->second.projectId != *session.projectId)
      return std::nullopt;
    return session.taskId;
  }

  [[nodiscard]] std::optional<HourlyRate> _rateOf(std::optional<std::int64_t> project,
                                                  std::optional<std::int64_t> task) const {
    if (task) {
      const auto rate = _data.taskRates.find(*task);
      if (rate != _data.taskRates.end()) return rate->second;
    }
    if (project) {
      const auto rate = _data.projectRates.find(*project);
      if (rate != _data.projectRates.end()) return rate->second;
    }
    return std::nullopt;
  }

  void _place(const WorkSession& session, std::int64_t index) {
    const std::int64_t project = session.projectId.value_or(-1);
    const auto task = _taskOf(session);
    const long day = session.startedAt.civilDay();
    // Asked of the time zone once per day, not per session.
    if (!_dayStarts.contains(day)) _dayStarts.emplace(day, session.startedAt.startOfDay());
    LineKey line;
    switch (_options.grouping) {
      case ReportGrouping::projectTask:
        line = {project, task.value_or(-1)};
        break;
      case ReportGrouping::projectDay:
        line = {project, day};
        break;
      case ReportGrouping::dayProject:
        line = {day, project};
        break;
    }
    UnitKey unit;
    switch (_options.rounding.granularity) {
      case RoundingGranularity::session:
        unit.session = index;
        break;
      case RoundingGranularity::dayAndTarget:
        unit.day = day;
        unit.task = task.value_or(-1);
        break;
      case RoundingGranularity::target:
        unit.task = task.value_or(-1);
        break;
    }
    _addWords(line, session.words);
    auto& slot = _lines[line][unit];
    slot.tracked += session.active;
    slot.rate = _rateOf(session.projectId, task);
  }

  // A line's exact time, before anything is cut to the units shown.
  [[nodiscard]] LineSums _sums(const std::map<UnitKey, Unit>& units) const {
    LineSums sums;
    for (const auto& [_, unit] : units) {
      const auto tracked = unit.tracked.count();
      // Rounded, billed time is whole minutes; unrounded, it is the tracked
      // time itself, to the microsecond.
      const auto billed = _options.rounding.none()
                              ? tracked
                              : _options.rounding.apply(wholeSeconds(unit.tracked)) * kMicros;
      sums.tracked += tracked;
      sums.billed += billed;
      if (unit.rate) {
        sums.billedByRate[{unit.rate->currency, unit.rate->hundredthsPerHour}] += billed;
      } else {
        sums.unrated += billed;
      }
    }
    return sums;
  }

  // Each figure of the report is first worked out once for the whole report
  // from the exact sums (the tracked time to the second as the statistics
  // screen shows it, the hours and the money at each rate), then shared out
  // among the lines shown: whatever the grouping, the totals are the same,
  // and each line is within a unit (a second, a hundredth of an hour, a
  // cent) of its exact figure.
  [[nodiscard]] static std::vector<ReportFigures> _figures(
      const std::vector<const LineSums*>& lines) {
    std::vector<ReportFigures> figures(lines.size());
    std::vector<std::int64_t> tracked;
    std::vector<std::int64_t> billed;
    std::int64_t trackedSum = 0;
    std::int64_t billedSum = 0;
    std::set<RateKey> rates;
    for (const auto* line : lines) {
      tracked.push_back(line->tracked);
      billed.push_back(line->billed);
      trackedSum += line->tracked;
      billedSum += line->billed;
      for (const auto& [rate, _] : line->billedByRate) rates.insert(rate);
    }
    const auto trackedSeconds = apportion(trackedSum / kMicros, tracked, kMicros);
    const auto billedSeconds = apportion(billedSum / kMicros, billed, kMicros);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      figures[i].trackedSeconds = trackedSeconds[i];
      figures[i].billedSeconds = billedSeconds[i];
    }
    // The hours at a rate, in hundredths (halves up), and their money
    // (halves up): hours × rate is in ten-thousandths of the currency.
    constexpr std::int64_t kMicrosPerHundredth = 36'000'000;
    for (const auto& rate : rates) {
      std::vector<std::int64_t> micros;
      std::int64_t sum = 0;
      for (const auto* line : lines) {
        const auto at = line->billedByRate.find(rate);
        micros.push_back(at == line->billedByRate.end() ? 0 : at->second);
        sum += micros.back();
      }
      const auto hours = apportion((sum + kMicrosPerHundredth / 2) / kMicrosPerHundredth, micros,
                                   kMicrosPerHundredth);
      std::vector<std::int64_t> products;
      std::int64_t totalHours = 0;
      for (const auto h : hours) {
        products.push_back(h * rate.hundredthsPerHour);
        totalHours += h;
      }
      const auto amounts =
          apportion(money(totalHours, rate.hundredthsPerHour), products, std::int64_t{100});
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i]->billedByRate.contains(rate)) continue;
        figures[i].ratedHundredthsOfHour += hours[i];
        addAmount(figures[i].amounts, {amounts[i], rate.currency});
      }
    }
    return figures;
  }

  [[nodiscard]] std::string _projectName(std::int64_t project) const {
    const auto name = _data.projectNames.find(project);
    return name != _data.projectNames.end() ? name->second : _labels.noProject;
  }

  // Each day named once: a report of years has tens of thousands of lines
  // on a few thousand days.
  [[nodiscard]] const std::string& _dayName(long day) const {
    auto& name = _dayNames[day];
    if (name.empty()) {
      const auto start = _dayStarts.find(day);
      name = start != _dayStarts.end() && _labels.day ? _labels.day(start->second)
                                                      : std::to_string(day);
    }
    return name;
  }

  [[nodiscard]] bool _groupsAreDays() const {
    return _options.grouping == ReportGrouping::dayProject;
  }

  [[nodiscard]] std::string _groupTitle(std::int64_t group) const {
    return _groupsAreDays() ? _dayName(static_cast<long>(group)) : _projectName(group);
  }

  [[nodiscard]] std::string _lineLabel(const LineKey& key) const {
    switch (_options.grouping) {
      case ReportGrouping::projectTask: {
        const auto task = _data.tasks.find(key.line);
        return task != _data.tasks.end() ? task->second.name : _labels.noTask;
      }
      case ReportGrouping::projectDay:
        return _dayName(static_cast<long>(key.line));
      case ReportGrouping::dayProject:
        return _projectName(key.line);
    }
    return {};
  }

  // Projects by name with the sessions without one last; days in order.
  [[nodiscard]] std::vector<std::int64_t> _orderedGroups() const {
    std::vector<std::int64_t> groups;
    for (const auto& [key, _] : _lines) {
      if (groups.empty() || groups.back() != key.group) groups.push_back(key.group);
    }
    if (!_groupsAreDays()) {
      std::stable_sort(groups.begin(), groups.end(),
                       [&](std::int64_t a, std::int64_t b) { return _projectBefore(a, b); });
    }
    return groups;
  }

  [[nodiscard]] bool _projectBefore(std::int64_t a, std::int64_t b) const {
    if ((a == -1) != (b == -1)) return b == -1;
    return namedBefore(_projectName(a), _projectName(b));
  }

  // The project's own line before its tasks, tasks by name; days in order;
  // projects by name with the sessions without one last.
  [[nodiscard]] bool _lineBefore(const LineKey& a, const LineKey& b) const {
    switch (_options.grouping) {
      case ReportGrouping::projectTask:
        if ((a.line == -1) != (b.line == -1)) return a.line == -1;
        return namedBefore(_lineLabel(a), _lineLabel(b));
      case ReportGrouping::projectDay:
        return a.line < b.line;
      case ReportGrouping::dayProject:
        return _projectBefore(a.line, b.line);
    }
    return false;
  }

  const ReportData& _data;
  const ReportOptions& _options;
  const ReportLabels& _labels;
  std::map<LineKey, std::map<UnitKey, Unit>> _lines;
  struct LineWords {
    std::vector<std::string> notes;
    std::vector<std::string> tags;
  };
  std::map<LineKey, LineWords> _words;
  std::map<long, LocalDateTime> _dayStarts;
  mutable std::map<long, std::string> _dayNames;
};

}  // namespace

void ReportFigures::add(const ReportFigures& other) {
  trackedSeconds += other.trackedSeconds;
  billedSeconds += other.billedSeconds;
  ratedHundredthsOfHour += other.ratedHundredthsOfHour;
  for (const auto& amount : other.amounts) addAmount(amounts, amount);
}

Report buildReport(const ReportData& data, const ReportOptions& options,
                   const ReportLabels& labels) {
  return ReportBuilder(data, options, labels).build();
}

namespace {

// Lines without a rate do not count: their hours carry no money.
bool takeRate(std::optional<HourlyRate>& shared, bool& several, const ReportLine& line) {
  // A line with money and no one rate has several of its own.
  if (!line.rate) return several || !line.figures.amounts.empty();
  if (shared && *shared != *line.rate) return true;
  shared = line.rate;
  return several;
}

}  // namespace

std::optional<HourlyRate> sharedRate(const ReportGroup& group) {
  std::optional<HourlyRate> shared;
  bool several = false;
  for (const auto& line : group.lines) several = takeRate(shared, several, line);
  return several ? std::nullopt : shared;
}

std::optional<HourlyRate> sharedRate(const Report& report) {
  std::optional<HourlyRate> shared;
  bool several = false;
  for (const auto& group : report.groups) {
    for (const auto& line : group.lines) several = takeRate(shared, several, line);
  }
  return several ? std::nullopt : shared;
}

}  // namespace vimo
