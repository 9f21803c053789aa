#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/key_value_store.h"
#include "app/core/state/lifecycle.h"
#include "app/core/time/clock.h"
#include "app/features/reports/data/report_store.h"
#include "app/features/reports/presentation/report_table.h"
#include "protocol/platform/file_dialogs.h"

namespace vimo {

// The report dialog's work: the preview of the totals and the saved file,
// both built on the database worker from the same table, so what the dialog
// shows is what the file says.
class ReportController : public Lifecycle {
 public:
  struct SaveOutcome {
    enum class Kind { saved, cancelled, failed };
    Kind kind = Kind::cancelled;
    std::string detail;  // the file saved, or why it was not
  };

  // How the last report was made: a client's rounding rule and format are
  // the same from one month to the next.
  struct Choices {
    ReportGrouping grouping = ReportGrouping::projectTask;
    RoundingRule rounding;
    ReportFormat format = ReportFormat::pdf;

    bool operator==(const Choices&) const = default;
  };

  // `settings` keeps the last choices; none in tests that need not.
  ReportController(std::shared_ptr<ReportStore> store,
                   std::shared_ptr<platform::FileDialogs> dialogs, const Clock& clock,
                   std::string paperLocale, std::shared_ptr<KeyValueStore> settings = nullptr)
      : _store(std::move(store)),
        _dialogs(std::move(dialogs)),
        _clock(clock),
        _paperLocale(std::move(paperLocale)),
        _settings(std::move(settings)) {}

  // The choices of the last report saved; the defaults before any, or when
  // the stored ones cannot be read.
  [[nodiscard]] Choices lastChoices() const;
  void remember(const Choices& choices);

  // `texts` is copied: the work runs on the worker while the language may change.
  async::Task<ReportTable> preview(ReportOptions options, AppLocalizations texts);
  // Asks where to save, then builds and writes the file.
  async::Task<SaveOutcome> save(ReportOptions options, ReportFormat format, AppLocalizations texts);

  [[nodiscard]] LocalDateTime now() const { return _clock.now(); }

  // "vimo-vimo-report-2026-12-01-2026-12-31.pdf"
  // `stem`: "vimo-vimo-report", in the interface language.
  static std::string suggestedName(const ReportPeriod& period, ReportFormat format,
                                   const std::string& stem);

 private:
  std::shared_ptr<ReportStore> _store;
  std::shared_ptr<platform::FileDialogs> _dialogs;
  const Clock& _clock;
  std::string _paperLocale;
  std::shared_ptr<KeyValueStore> _settings;
};

}  // namespace vimo
