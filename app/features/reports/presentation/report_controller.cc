/*
 * Turns report options into a preview table or a saved file, and keeps the last choices as JSON
 * text in the settings. preview() and save() pass their building work to the store's withData(),
 * with copies of what it needs. save() first suspends until the file dialog answers, then checks
 * the path, then renders and writes. It does not store the choices itself: the caller hands them
 * to remember(), and lastChoices() reads them back.
 */
#include "app/features/reports/presentation/report_controller.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/core/async/fire_and_forget.h"
#include "app/features/reports/domain/iso_day.h"
#include "app/features/reports/presentation/report_export.h"

namespace vimo {
namespace {

// Without a default case the compiler can warn when a new format is not handled here. The last
// return serves a value outside the enumerators.
const char* extension(ReportFormat format) {
  switch (format) {
    case ReportFormat::pdf:
      return "pdf";
    case ReportFormat::html:
      return "html";
    case ReportFormat::csv:
      return "csv";
    case ReportFormat::ics:
      return "ics";
  }
  return "txt";
}

constexpr const char* kChoicesKey = "report_choices";

}  // namespace

// Starts from the defaults and replaces the members that pass their checks.
ReportController::Choices ReportController::lastChoices() const {
  Choices choices;
  if (!_settings) return choices;
  const auto text = _settings->getString(kChoicesKey);
  if (!text) return choices;
  const auto stored = nlohmann::json::parse(*text, nullptr, false);
  if (!stored.is_object()) return choices;
  // Each member on its own: one that a hand-edited file spoiled falls back
  // alone.
  auto number = [&](const char* key, int low, int high) -> std::optional<int> {
    const auto it = stored.find(key);
    if (it == stored.end() || !it->is_number_integer()) return std::nullopt;
    const int value = it->get<int>();
    return value >= low && value <= high ? std::optional(value) : std::nullopt;
  };
  // The stored numbers are the enumerators' values, so reordering an enum changes what saved
  // choices mean, and adding to one needs a higher limit here.
  if (const auto v = number("grouping", 0, 2)) choices.grouping = static_cast<ReportGrouping>(*v);
  // Being within 0 to 60 is not enough: the step must also be 0, for no rounding, or one that
  // RoundingRule allows.
  if (const auto v = number("step", 0, 60); v && (*v == 0 || RoundingRule::allowedStep(*v)))
    choices.rounding.stepMinutes = *v;
  if (const auto v = number("direction", 0, 2))
    choices.rounding.direction = static_cast<RoundingDirection>(*v);
  if (const auto v = number("unit", 0, 2))
    choices.rounding.granularity = static_cast<RoundingGranularity>(*v);
  if (const auto v = number("format", 0, 3)) choices.format = static_cast<ReportFormat>(*v);
  return choices;
}

// Writes nothing when the choices equal what lastChoices() gives, which includes defaults never
// stored. A member added to Choices must be added here and there, or it falls back to its default.
void ReportController::remember(const Choices& choices) {
  if (!_settings || choices == lastChoices()) return;
  const nlohmann::json stored{{"grouping", static_cast<int>(choices.grouping)},
                              {"step", choices.rounding.stepMinutes},
                              {"direction", static_cast<int>(choices.rounding.direction)},
                              {"unit", static_cast<int>(choices.rounding.granularity)},
                              {"format", static_cast<int>(choices.format)}};
  async::startWithoutWaiting(_settings->setString(kChoicesKey, stored.dump()),
                             "remembering the report's choices");
}

std::string ReportController::suggestedName(const ReportPeriod& period, ReportFormat format,
                                            const std::string& stem) {
  return stem + "-" + isoDay(period.firstDay) + "-" + isoDay(period.lastDay) + "." +
         extension(format);
}

async::Task<ReportTable> ReportController::preview(ReportOptions options, AppLocalizations texts) {
  const auto now = _clock.now();
  // `options` is copied into the lambda, not moved, because its period is an argument of the same
  // call.
  co_return co_await _store->withData(
      options.period, [options, texts = std::move(texts), now](const ReportData& data) {
        return reportTable(buildReport(data, options, reportLabels(texts)), texts, now);
      });
}

async::Task<ReportController::SaveOutcome> ReportController::save(ReportOptions options,
                                                                  ReportFormat format,
                                                                  AppLocalizations texts) {
  if (!_dialogs) co_return SaveOutcome{SaveOutcome::Kind::failed, "no file dialogs"};
  // Bridges the dialog's callback to this coroutine, which stays suspended until the callback sets
  // a value. An empty path means cancelled, the default kind of SaveOutcome.
  async::TaskCompletionSource<std::optional<std::string>> answer;
  _dialogs->saveLocation(texts.saveReport(),
                         suggestedName(options.period, format, texts.reportFileStem()),
                         [answer](std::optional<std::string> path) { answer.setValue(path); });
  const auto path = co_await answer.task();
  if (!path) co_return SaveOutcome{};
  std::filesystem::path dataFolder;
  try {
    dataFolder = _store->databaseFile().parent_path();
  } catch (const std::exception&) {
    // No data folder: nothing of the program's can be overwritten.
  }
  if (auto refusal = reportOutputRefusal(*path, dataFolder, texts))
    co_return SaveOutcome{SaveOutcome::Kind::failed, std::move(*refusal)};
  // Read after the dialog has answered, so time spent choosing a file does not make the report's
  // time stale. The refusal above had to come first, as `texts` is moved away below.
  const auto now = _clock.now();
  try {
    co_await _store->withData(
        options.period, [options, format, texts = std::move(texts), now, paper = _paperLocale,
                         file = *path](const ReportData& data) {
          writeReportFile(file, renderReport(data, options, format, texts, now, paper));
        });
  } catch (const std::exception& e) {
    co_return SaveOutcome{SaveOutcome::Kind::failed, e.what()};
  }
  co_return SaveOutcome{SaveOutcome::Kind::saved, *path};
}

}  // namespace vimo
