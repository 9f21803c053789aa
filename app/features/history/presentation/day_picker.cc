/*
 * Shows a month calendar for choosing a day, on 42 buttons made once and relabelled for each
 * month. showMonthOf and _turn set _month, clear the marks, redraw and then call _onMonth;
 * markDays brings in the days to mark for that month and redraws. Days after today cannot be
 * chosen, nor can the next button go past today's month. The cells carry no labels until
 * showMonthOf is first called.
 */
#include "app/features/history/presentation/day_picker.h"

#include <algorithm>

#include "app/core/l10n/date_formatter.h"
#include "app/core/time/month_grid.h"

namespace vimo {
namespace {

// Noon keeps clear of the hours at which daylight saving usually moves the clock, so the date read
// back is the one put in.
LocalDateTime noonOf(int year, int month, int day) {
  return LocalDateTime::local(year, month, day, 12, 0);
}

}  // namespace

DayPicker::DayPicker(const AppLocalizations& texts, std::function<void(LocalDateTime)> onPick,
                     std::function<void(LocalDateTime)> onMonth)
    : _texts(texts),
      _onPick(std::move(onPick)),
      _onMonth(std::move(onMonth)),
      _previous(Icon::back, texts.previousMonth()),
      _next(Icon::chevronRight, texts.nextMonth()) {
  _root.get_style_context()->add_class("day-picker");
  _root.set_margin_start(10);
  _root.set_margin_end(10);
  _root.set_margin_top(10);
  _root.set_margin_bottom(10);
  _title.get_style_context()->add_class("label-large");
  _title.set_hexpand(true);
  // The handlers hold `this`, so the picker must stay at its address while its buttons live.
  _previous.signal_clicked().connect([this] { _turn(-1); });
  _next.signal_clicked().connect([this] { _turn(1); });
  _header.pack_start(_previous.widget(), false, false);
  _header.pack_start(_title, true, true);
  _header.pack_start(_next.widget(), false, false);
  _days.set_row_spacing(2);
  _days.set_column_spacing(2);
  _days.set_column_homogeneous(true);
  // 2024-01-01 was a Monday: the week's names in the interface language.
  for (int i = 0; i < 7; ++i) {
    _weekdays[i].set_text(
        DateFormatter::pattern(noonOf(2024, 1, 1 + i), "EEEEE", texts.localeName()));
    _weekdays[i].get_style_context()->add_class("body-medium");
    _days.attach(_weekdays[i], i, 0);
  }
  // Six rows of seven hold any month: 31 days starting on a Sunday need 6 + 31 = 37 cells. Row 0
  // has the weekday names, so cell 8 goes to column 1, row 2.
  for (int i = 0; i < 42; ++i) {
    auto& cell = _cells[i];
    cell.get_style_context()->add_class("day-cell");
    cell.signal_clicked().connect([this, i] {
      // Looked up at the click, not when connecting, so one handler serves whichever month is
      // shown; 0 is a blank cell.
      const int day = monthGrid(_month.year(), _month.month())[i];
      if (day > 0) _onPick(noonOf(_month.year(), _month.month(), day));
    });
    _days.attach(cell, i % 7, 1 + i / 7);
  }
  _root.pack_start(_header, false, false);
  _root.pack_start(_days, false, false);
  _root.show_all();
}

void DayPicker::showMonthOf(LocalDateTime selected, LocalDateTime today) {
  _selected = selected;
  _today = today;
  _month = noonOf(selected.year(), selected.month(), 1);
  _marked.clear();
  _draw();
  _onMonth(_month);
}

// Carries over the year's end for steps of one only: January minus one gives month 0, which
// becomes December of the year before.
void DayPicker::_turn(int months) {
  int year = _month.year();
  int month = _month.month() + months;
  if (month < 1) {
    month = 12;
    --year;
  } else if (month > 12) {
    month = 1;
    ++year;
  }
  _month = noonOf(year, month, 1);
  _marked.clear();
  _draw();
  _onMonth(_month);
}

void DayPicker::markDays(LocalDateTime month, const std::vector<int>& days) {
  // Days for a month that is no longer shown are dropped, or they would mark the wrong month.
  if (month.year() != _month.year() || month.month() != _month.month()) return;
  _marked = days;
  _draw();
}

void DayPicker::_draw() {
  _title.set_text(DateFormatter::pattern(_month, "LLLL y", _texts.localeName()));
  const auto grid = monthGrid(_month.year(), _month.month());
  // Compares the date parts, so the time of day does not matter, and a blank cell's 0 equals no
  // day.
  const auto sameDay = [&](const LocalDateTime& at, int day) {
    return at.year() == _month.year() && at.month() == _month.month() && at.day() == day;
  };
  for (int i = 0; i < 42; ++i) {
    auto& cell = _cells[i];
    const int day = grid[i];
    auto style = cell.get_style_context();
    cell.set_label(day > 0 ? std::to_string(day) : "");
    const bool marked = std::find(_marked.begin(), _marked.end(), day) != _marked.end();
    // A blank cell has no date; _month only fills the variable, as day > 0 is tested before it is
    // used.
    const auto at = day > 0 ? noonOf(_month.year(), _month.month(), day) : _month;
    cell.set_sensitive(day > 0 && at.startOfDay() <= _today.startOfDay());
    marked ? style->add_class("with-sessions") : style->remove_class("with-sessions");
    sameDay(_selected, day) ? style->add_class("chosen") : style->remove_class("chosen");
    sameDay(_today, day) ? style->add_class("today") : style->remove_class("today");
    const auto name =
        day > 0 ? DateFormatter::pattern(at, "EEEE d MMMM y", _texts.localeName()) : std::string();
    cell.get_accessible()->set_name(marked ? _texts.dayWithSessions(name) : name);
  }
  // Never a month after today's.
  _next.button().set_sensitive(_month.year() * 12 + _month.month() <
                               _today.year() * 12 + _today.month());
}

}  // namespace vimo
