#include "app/features/reports/presentation/report_controller.h"

#include <cstdio>

#include "app/features/reports/domain/iso_day.h"
#include "app/features/reports/presentation/report_export.h"

namespace vimo {
namespace {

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

}  // namespace

std::string ReportController::suggestedName(const ReportPeriod& period, ReportFormat format) {
  return "vimo-vimo-report-" + isoDay(period.firstDay) + "-" + isoDay(period.lastDay) + "." +
         extension(format);
}

async::Task<ReportTable> ReportController::preview(ReportOptions options, AppLocalizations texts) {
  auto self = shared_from_this();
  const auto now = _clock.now();
  co_return co_await _store->withData(
      options.period, [options, texts = std::move(texts), now](const ReportData& data) {
        return reportTable(buildReport(data, options, reportLabels(texts)), texts, now);
      });
}

async::Task<ReportController::SaveOutcome> ReportController::save(ReportOptions options,
                                                                  ReportFormat format,
                                                                  AppLocalizations texts) {
  auto self = shared_from_this();
  if (!_dialogs) co_return SaveOutcome{SaveOutcome::Kind::failed, "no file dialogs"};
  async::TaskCompletionSource<std::optional<std::string>> answer;
  _dialogs->saveLocation(texts.saveReport(), suggestedName(options.period, format),
                         [answer](std::optional<std::string> path) { answer.setValue(path); });
  const auto path = co_await answer.task();
  if (!path) co_return SaveOutcome{};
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
