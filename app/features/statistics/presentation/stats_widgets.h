#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/statistics/domain/stats.h"

namespace vimo {

// Bars of active minutes per bucket, with its grid and axis labels. Takes no
// input; a change of figures animates over 150 ms.
class StatsChart final : public View {
 public:
  explicit StatsChart(std::string locale);
  void show(const PeriodStats& stats);
  Gtk::Widget& widget() override { return _area; }

 private:
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);
  void requestSize();

  Gtk::DrawingArea _area;
  std::string _locale;
  PeriodStats _stats;
  std::vector<double> _from;
  std::vector<double> _to;
  gint64 _animationStart = 0;
  guint _tick = 0;
};

// The heatmap colour of a day: the base grey, or towards white by the day's
// share of the largest day (weights 0.3, 0.5, 0.75 and 1).
std::uint32_t heatmapColor(Duration total, Duration largest);

// Seven rows (Monday on top), one column per week, oldest on the left, under
// a band naming each month where it begins. Each day says its total in a
// tooltip; with the keyboard's focus, the arrows move from day to day and
// the day chosen is what screen readers read.
class HeatmapGrid final : public View {
 public:
  static constexpr int kCell = 11;
  static constexpr int kGap = 3;
  static constexpr int kMonthBand = 16;

  explicit HeatmapGrid(const AppLocalizations& texts);
  void show(const std::vector<DayActivity>& days);
  // Room after the newest week, so that a view `viewWidth` wide scrolled to
  // the newest end starts on a whole week rather than a cut one.
  void fitTo(int viewWidth);
  [[nodiscard]] int columns() const { return _columns; }
  // "Monday 4 January 2027: 1 h 50 min", for the day at `index`.
  [[nodiscard]] std::string dayText(std::size_t index) const;
  // The day under a point of the grid, if any.
  [[nodiscard]] std::optional<std::size_t> dayAt(int x, int y) const;
  Gtk::Widget& widget() override { return _area; }

 private:
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);
  void requestSize();
  void choose(std::size_t index);

  const AppLocalizations& _texts;
  Gtk::DrawingArea _area;
  std::vector<DayActivity> _days;
  int _columns = 0;
  int _leadingBlanks = 0;
  int _trailingRoom = 0;
  // The day the keyboard is on (the newest at first).
  std::optional<std::size_t> _chosen;
};

// The weekday names beside the grid's rows (Monday, Wednesday, Friday), which
// stay in sight while the grid scrolls.
class HeatmapWeekdays final : public View {
 public:
  explicit HeatmapWeekdays(const std::string& locale);
  Gtk::Widget& widget() override { return _area; }

 private:
  Gtk::DrawingArea _area;
  std::vector<std::string> _names;
};

// "Less ■■■■■ More": the shades the grid uses, from no time to the busiest day.
class HeatmapLegend final : public View {
 public:
  explicit HeatmapLegend(const AppLocalizations& texts);
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label _less, _more;
  Gtk::DrawingArea _shades;
};

}  // namespace vimo
