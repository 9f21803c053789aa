#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <array>
#include <functional>
#include <vector>

#include "app/core/components/icon_button.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/time/local_date_time.h"

namespace vimo {

// A month of days to pick one from, in the interface language (GTK's own
// calendar names months in the system's), Monday first. Days after today
// cannot be picked; days with sessions are marked once they are known.
class DayPicker final : public View {
 public:
  // `onPick`: a day was picked (noon of it). `onMonth`: a month is shown
  // (noon of its first day), whose marked days the owner then gives.
  DayPicker(const AppLocalizations& texts, std::function<void(LocalDateTime)> onPick,
            std::function<void(LocalDateTime)> onMonth);
  Gtk::Widget& widget() override { return _root; }

  // Shows the month of `selected`, that day chosen, nothing marked yet.
  void showMonthOf(LocalDateTime selected, LocalDateTime today);
  // The days of the month shown on which sessions started; ignored when
  // another month is shown by then.
  void markDays(LocalDateTime month, const std::vector<int>& days);
  // The month shown, as noon of its first day.
  [[nodiscard]] LocalDateTime month() const { return _month; }

 private:
  void _draw();
  void _turn(int months);

  const AppLocalizations& _texts;
  std::function<void(LocalDateTime)> _onPick;
  std::function<void(LocalDateTime)> _onMonth;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 6};
  IconButton _previous;
  Gtk::Label _title;
  IconButton _next;
  Gtk::Grid _days;
  std::array<Gtk::Label, 7> _weekdays;
  std::array<Gtk::Button, 42> _cells;
  LocalDateTime _month;
  LocalDateTime _selected;
  LocalDateTime _today;
  std::vector<int> _marked;
};

}  // namespace vimo
