/*
 * Shows a modal form for one target's hourly rate and finishes once that form is closed. The
 * stored rate, or else a likely currency, fills the fields before the form appears. Save and
 * Remove both go through one coroutine that checks the input, writes to the rate book and then
 * closes the dialog by sending it a response. The response handler owns the end of the form: it
 * clears the shared flag, schedules the deletion and completes the waiting task.
 */
#include "app/features/reports/presentation/rate_dialog.h"

#include <glibmm/main.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <algorithm>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/dialog_form.h"
#include "app/core/l10n/number_formatter.h"
#include "app/features/reports/presentation/report_export.h"

namespace vimo {
namespace {

// Positive, so it cannot clash with GTK's predefined responses, which are negative.
constexpr int kRemove = 1;

struct RateForm {
  Gtk::Dialog dialog;
  Gtk::Grid grid;
  Gtk::Label amountLabel, currencyLabel, problem;
  Gtk::Entry amount, currency;
  bool busy = false;

  explicit RateForm(const std::string& title) : dialog(title, true) {}
};

// Whole amounts show no decimals, others always two: 12000 gives "120", and 8505 gives "85.05" in
// English locales, "85,05" elsewhere. parseRateAmount reads both marks.
std::string amountText(std::int64_t hundredths, const std::string& locale) {
  std::string text = std::to_string(hundredths / 100);
  if (hundredths % 100 != 0) {
    const auto cents = hundredths % 100;
    text += (locale.rfind("en", 0) == 0 ? "." : ",") + std::string(cents < 10 ? "0" : "") +
            std::to_string(cents);
  }
  return text;
}

// lifetime: `form` is deleted only after `alive` turns false; checked after
// every suspension.
async::Task<void> store(RateForm* form, std::shared_ptr<bool> alive, const AppLocalizations& texts,
                        RateTarget target, std::shared_ptr<RateBook> rates, bool remove) {
  // A second Save or Remove while a write is pending does nothing.
  if (form->busy) co_return;
  std::optional<HourlyRate> rate;
  if (!remove) {
    const auto hundredths = parseRateAmount(form->amount.get_text());
    if (!hundredths) {
      form->problem.set_text(texts.notAnAmount());
      co_return;
    }
    std::string code = form->currency.get_text();
    // Typed "eur" is checked and stored as "EUR"; the error message quotes the text as typed.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!NumberFormatter::knownCurrency(code)) {
      form->problem.set_text(texts.unknownCurrency(form->currency.get_text()));
      co_return;
    }
    rate = HourlyRate{*hundredths, code};
  }
  form->busy = true;
  try {
    co_await rates->setRate(target, rate);
  } catch (const std::exception& e) {
    // The dialog may have been closed during the write, and then `form` must not be touched.
    // Otherwise clearing `busy` lets the user try again.
    if (!*alive) co_return;
    form->busy = false;
    form->problem.set_text(e.what());
    co_return;
  }
  if (!*alive) co_return;
  // Lands in the closing branch of the response handler, which ends the form.
  form->dialog.response(Gtk::RESPONSE_CLOSE);
}

}  // namespace

async::Task<void> showRateDialog(Gtk::Window* parent, AppLocalizations texts, std::string name,
                                 RateTarget target, std::shared_ptr<RateBook> rates) {
  std::optional<HourlyRate> current;
  std::string lastCurrency;
  try {
    current = co_await rates->rateOf(target);
    lastCurrency = co_await rates->lastCurrency();
  } catch (const std::exception& e) {
    // The dialog still opens; a rate read before lastCurrency failed is kept.
    g_printerr("vimo: rates: %s\n", e.what());
  }
  async::TaskCompletionSource<void> done;
  auto* form = new RateForm(texts.rateFor(name));
  auto alive = std::make_shared<bool>(true);
  auto& dialog = form->dialog;
  if (parent != nullptr) dialog.set_transient_for(*parent);
  auto& grid = form->grid;
  layOutFormGrid(grid);
  labelField(form->amountLabel, texts.hourlyRate(), form->amount);
  labelField(form->currencyLabel, texts.currencyLabel(), form->currency);
  form->amount.get_accessible()->set_name(texts.hourlyRate());
  form->currency.get_accessible()->set_name(texts.currencyLabel());
  form->amount.set_width_chars(10);
  form->currency.set_width_chars(5);
  form->currency.set_max_length(3);
  form->amount.set_activates_default(true);
  form->currency.set_activates_default(true);
  if (current) {
    form->amount.set_text(amountText(current->hundredthsPerHour, texts.localeName()));
    form->currency.set_text(current->currency);
  } else {
    auto currency = lastCurrency;
    // The last currency used comes first, then the locale's, then EUR.
    if (currency.empty()) {
      try {
        currency = NumberFormatter::currencyOf(environmentPaperLocale());
      } catch (const std::exception&) {
      }
    }
    form->currency.set_text(currency.empty() ? "EUR" : currency);
  }
  grid.attach(form->amountLabel, 0, 0);
  grid.attach(form->amount, 1, 0);
  grid.attach(form->currencyLabel, 0, 1);
  grid.attach(form->currency, 1, 1);
  styleProblemLine(form->problem, 24);
  grid.attach(form->problem, 0, 2, 2, 1);
  dialog.get_content_area()->pack_start(grid, true, true);
  if (current) dialog.add_button(texts.removeRate(), kRemove);
  addCancelAndConfirm(dialog, texts.cancel(), texts.save());
  // `texts` is held by reference: it lives in this coroutine's frame, which waits for `done`, and
  // store reads it only before its co_await.
  dialog.signal_response().connect(
      [form, alive, done, &texts, target, rates](int response) mutable {
        if (response == Gtk::RESPONSE_OK || response == kRemove) {
          async::startWithoutWaiting(store(form, alive, texts, target, rates, response == kRemove),
                                     "setting a rate");
          return;
        }
        *alive = false;
        form->dialog.hide();
        // Deleted from the idle loop because the dialog is still emitting this signal, perhaps
        // from within store.
        Glib::signal_idle().connect_once([form] { delete form; });
        done.setValue();
      });
  dialog.show_all();
  co_await done.task();
}

}  // namespace vimo
