#pragma once

#include <gtkmm/drawingarea.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/core/components/view.h"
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

// Seven rows (Monday on top), one column per week, oldest on the left.
class HeatmapGrid final : public View {
 public:
  static constexpr int kCell = 11;
  static constexpr int kGap = 3;

  HeatmapGrid();
  void show(const std::vector<DayActivity>& days);
  // Room after the newest week, so that a view `viewWidth` wide scrolled to
  // the newest end starts on a whole week rather than a cut one.
  void fitTo(int viewWidth);
  [[nodiscard]] int columns() const { return _columns; }
  Gtk::Widget& widget() override { return _area; }

 private:
  bool draw(const Cairo::RefPtr<Cairo::Context>& cr);
  void requestSize();

  Gtk::DrawingArea _area;
  std::vector<DayActivity> _days;
  int _columns = 0;
  int _leadingBlanks = 0;
  int _trailingRoom = 0;
};

}  // namespace vimo
