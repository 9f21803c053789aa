/*
 * Turns a list of command-line arguments into a saved report and hands back an exit status with
 * the text to print; it prints nothing itself. The interface texts are looked up first, because
 * the messages for wrong usage need them too. The arguments then become a ReportRequest, the
 * output path is checked, the period's data is read, project names are matched to ids, and the
 * report is rendered and written. A step that fails returns at once, so the later ones do not run.
 */
#include "app/features/reports/presentation/report_command.h"

#include <glib.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/key_value_store.h"
#include "app/database/app_database.h"
#include "app/features/reports/data/report_store.h"
#include "app/features/reports/domain/iso_day.h"
#include "app/features/reports/presentation/report_export.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"

namespace vimo {
namespace {

// What the arguments asked for. The period and format are optional and `output` starts empty, so
// that parseRequest can tell a missing option from a given one; grouping and rounding have usable
// defaults.
struct ReportRequest {
  std::optional<LocalDateTime> from;
  std::optional<LocalDateTime> to;
  std::vector<std::string> projects;
  std::vector<std::string> tags;
  ReportGrouping grouping = ReportGrouping::projectTask;
  RoundingRule rounding;
  std::optional<ReportFormat> format;
  std::string output;
};

// Thrown by parseRequest and caught in runReportCommand, which turns it into exit status 2. It
// does not derive from std::exception, so a handler for that type would miss it.
struct UsageError {
  std::string message;
};

// Reads MIN:DIRECTION:UNIT. "15:up:day" has its colons at 2 and 5, giving step 15, direction up
// and granularity dayAndTarget. A third colon ends up in the unit's text, which then matches no
// unit and is refused.
std::optional<RoundingRule> parseRounding(const std::string& text) {
  const auto first = text.find(':');
  // Without a first colon `second` becomes npos as well, so the one test below covers both missing
  // colons.
  const auto second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return std::nullopt;
  RoundingRule rule;
  try {
    std::size_t used = 0;
    rule.stepMinutes = std::stoi(text.substr(0, first), &used);
    // stoi stops quietly at the first character that is no digit: "15x:up:day" gives used 2 but
    // first 3, and is refused. Empty or overflowing numbers throw instead and end in the catch.
    if (used != first) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!RoundingRule::allowedStep(rule.stepMinutes)) return std::nullopt;
  static const std::map<std::string, RoundingDirection> directions{
      {"up", RoundingDirection::up},
      {"nearest", RoundingDirection::nearest},
      {"down", RoundingDirection::down}};
  static const std::map<std::string, RoundingGranularity> units{
      {"session", RoundingGranularity::session},
      {"day", RoundingGranularity::dayAndTarget},
      {"total", RoundingGranularity::target}};
  const auto direction = directions.find(text.substr(first + 1, second - first - 1));
  const auto unit = units.find(text.substr(second + 1));
  if (direction == directions.end() || unit == units.end()) return std::nullopt;
  rule.direction = direction->second;
  rule.granularity = unit->second;
  return rule;
}

// The match is exact and case-sensitive, so "PDF" is refused.
std::optional<ReportFormat> parseFormat(const std::string& text) {
  static const std::map<std::string, ReportFormat> formats{{"pdf", ReportFormat::pdf},
                                                           {"html", ReportFormat::html},
                                                           {"csv", ReportFormat::csv},
                                                           {"ics", ReportFormat::ics}};
  const auto found = formats.find(text);
  return found == formats.end() ? std::nullopt : std::optional(found->second);
}

std::optional<ReportGrouping> parseGrouping(const std::string& text) {
  if (text == "project-task") return ReportGrouping::projectTask;
  if (text == "project-day") return ReportGrouping::projectDay;
  if (text == "day-project") return ReportGrouping::dayProject;
  return std::nullopt;
}

// Accepts both "--from=DATE" and "--from DATE". Repeated --project and --tag options add up; for
// the others the last one given wins. Throws UsageError at the first option it cannot use.
ReportRequest parseRequest(const std::vector<std::string>& arguments,
                           const AppLocalizations& texts) {
  ReportRequest request;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    // Skipped before a value is looked for, since this flag has none and would otherwise swallow
    // the next argument.
    if (option == "--report") continue;
    std::optional<std::string> value;
    if (const auto equals = option.find('=');
        equals != std::string::npos && option.rfind("--", 0) == 0) {
      // Split at the first equals sign, so "--project=a=b" asks for the project "a=b".
      value = option.substr(equals + 1);
      option = option.substr(0, equals);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like: in "--from --to" the date would be
      // "--to", which is refused. An option at the very end leaves `value` empty.
      value = arguments[++i];
    }
    if (option == "--from" || option == "--to") {
      const auto day = value ? parseIsoDay(*value) : std::nullopt;
      if (!day) throw UsageError{texts.needsADate(option)};
      (option == "--from" ? request.from : request.to) = day;
    } else if (option == "--project") {
      if (!value || value->empty()) throw UsageError{texts.needsAName(option)};
      request.projects.push_back(*value);
    } else if (option == "--tag") {
      if (!value || value->empty()) throw UsageError{texts.needsAName(option)};
      request.tags.push_back(*value);
    } else if (option == "--group") {
      const auto grouping = value ? parseGrouping(*value) : std::nullopt;
      if (!grouping) throw UsageError{texts.badGrouping(value.value_or(""))};
      request.grouping = *grouping;
    } else if (option == "--round") {
      const auto rule = value ? parseRounding(*value) : std::nullopt;
      if (!rule) throw UsageError{texts.badRounding(value.value_or(""))};
      request.rounding = *rule;
    } else if (option == "--format") {
      request.format = value ? parseFormat(*value) : std::nullopt;
      if (!request.format) throw UsageError{texts.badReportFormat(value.value_or(""))};
    } else if (option == "--output") {
      if (!value || value->empty()) throw UsageError{texts.reportNeeds()};
      request.output = *value;
    } else {
      throw UsageError{texts.unknownArgument(arguments[i])};
    }
  }
  // Tested after the loop because the options may come in any order.
  if (!request.from || !request.to || !request.format || request.output.empty())
    throw UsageError{texts.reportNeeds()};
  // Equal dates pass, which gives a report of one day.
  if (*request.to < *request.from) throw UsageError{texts.periodEndsBeforeItStarts()};
  return request;
}

// The interface language the person chose in the program, or the desktop's.
std::unique_ptr<AppLocalizations> interfaceTexts(const ReportCommandContext& context) {
  // Stays in force when the settings file is absent, is not valid JSON or holds no string under
  // the key.
  std::string stored = "system";
  std::ifstream in(context.dataFolder / KeyValueStore::kFileName);
  if (in) {
    // With exceptions turned off, broken JSON gives a discarded value, which is_object() below
    // rejects.
    const auto settings = nlohmann::json::parse(in, nullptr, false);
    const auto key =
        std::string(KeyValueStore::kKeyPrefix) + SharedPrefsSettingsRepository::kLanguageKey;
    if (settings.is_object() && settings.contains(key) && settings[key].is_string())
      stored = settings[key].get<std::string>();
  }
  const Translations translations(context.localeFolder);
  return translations.lookup(translations.resolve(stored, context.desktopLocale));
}

}  // namespace

ReportCommandResult runReportCommand(const std::vector<std::string>& arguments,
                                     const ReportCommandContext& context) {
  const auto texts = interfaceTexts(context);
  ReportRequest request;
  try {
    request = parseRequest(arguments, *texts);
  } catch (const UsageError& e) {
    return {2, "", "vimo-vimo: " + e.message + "\n"};
  }
  // Checked before the database is read, so a refused path costs no work and nothing is written.
  if (const auto refusal = reportOutputRefusal(request.output, context.dataFolder, *texts))
    return {1, "", "vimo-vimo: " + *refusal + "\n"};
  ReportOptions options;
  options.period = ReportPeriod::days(*request.from, *request.to);
  options.grouping = request.grouping;
  options.rounding = request.rounding;
  // Tags go through as typed; unlike project names, they are not checked against the data.
  options.tags = request.tags;
  ReportData data;
  try {
    data = readReportDataFromFile(context.dataFolder / db::AppDatabase::kFileName, options.period);
  } catch (const std::exception& e) {
    return {1, "", "vimo-vimo: " + texts->cannotReadData(e.what()) + "\n"};
  }
  // Runs after the read because the names come with the data. The inner loop goes on after a
  // match, so projects that share a name are all included. One unknown name refuses the whole
  // report.
  for (const auto& name : request.projects) {
    bool found = false;
    for (const auto& [id, projectName] : data.projectNames) {
      if (projectName != name) continue;
      options.projectIds.insert(id);
      found = true;
    }
    if (!found) return {1, "", "vimo-vimo: " + texts->noProjectCalled(name) + "\n"};
  }
  try {
    // Rendered completely in memory first: if rendering throws, writeReportFile has not been
    // called.
    const auto bytes =
        renderReport(data, options, *request.format, *texts, context.now, context.paperLocale);
    writeReportFile(request.output, bytes);
  } catch (const std::exception& e) {
    return {1, "", "vimo-vimo: " + texts->reportNotWritten(e.what()) + "\n"};
  }
  return {0, texts->reportSaved(request.output) + "\n", ""};
}

}  // namespace vimo
