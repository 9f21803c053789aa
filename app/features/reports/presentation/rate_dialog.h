#pragma once

#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "app/core/async/task.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/reports/domain/rate_book.h"

namespace vimo {

// "Rate for Web": the hourly rate and its currency, read from and stored in
// `rates`. "No rate" removes it. A rate that is not a number or a currency
// ICU does not know is refused in the dialog. Completes when it is closed.
async::Task<void> showRateDialog(Gtk::Window* parent, AppLocalizations texts, std::string name,
                                 RateTarget target, std::shared_ptr<RateBook> rates);

}  // namespace vimo
