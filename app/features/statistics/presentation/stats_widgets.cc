/*
 * Draws the bar chart and the heatmap with Cairo on plain drawing areas. `StatsChart::show` stores
 * where the bars start and where they must end, a tick callback asks for a redraw on each frame,
 * and `draw` works out the heights from the clock, so a late frame skips ahead and does not slow
 * the animation. `HeatmapGrid` has no animation: `show` and `fitTo` settle the columns and the
 * trailing room, `requestSize` passes the size to GTK, and `draw` colours each day against the
 * largest one held.
 */
#include "app/features/statistics/presentation/stats_widgets.h"

#include <algorithm>
#include <cmath>

#include "app/core/components/glass_panel.h"
#include "app/features/statistics/presentation/stats_labels.h"

namespace vimo {
namespace {

// In microseconds, the unit of `g_get_monotonic_time`.
constexpr gint64 kAnimationMicros = 150'000;
constexpr std::uint32_t kHeatmapBase = 0xFF1E1E22;

// Cairo wants each channel from 0 to 1: in 0xFF1E1E22 red is 0x1E = 30, giving 30 / 255 ≈ 0.12,
// and the alpha 0xFF gives 1.
void setArgb(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                      (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// `y` is the middle of the text's height. `x` is its middle if `centred`, else its left edge.
void text(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const std::string& s,
          double x, double y, bool centred) {
  auto layout = widget.create_pango_layout(s);
  Pango::FontDescription font;
  font.set_size(9 * PANGO_SCALE);
  layout->set_font_description(font);
  int w = 0;
  int h = 0;
  layout->get_pixel_size(w, h);
  cr->set_source_rgba(1, 1, 1, 0.45);
  cr->move_to(centred ? x - w / 2.0 : x, y - h / 2.0);
  layout->show_in_cairo_context(cr);
}

}  // namespace

StatsChart::StatsChart(std::string locale) : _locale(std::move(locale)) {
  _area.set_size_request(-1, 190);
  _area.signal_draw().connect(sigc::mem_fun(*this, &StatsChart::draw), false);
}

void StatsChart::show(const PeriodStats& stats) {
  const auto target = StatsLabels::barMinutes(stats);
  // Start from what is drawn now; a different number of bars starts from zero.
  std::vector<double> current(target.size(), 0.0);
  if (_to.size() == target.size()) {
    const double t =
        _animationStart == 0
            ? 1.0
            : std::min(1.0, double(g_get_monotonic_time() - _animationStart) / kAnimationMicros);
    // Called halfway from 10 to 30, this gives 20, and the bar goes on from there to its new
    // target without a jump.
    for (std::size_t i = 0; i < target.size(); ++i) current[i] = _from[i] + (_to[i] - _from[i]) * t;
  }
  _stats = stats;
  _from = current;
  _to = target;
  _animationStart = g_get_monotonic_time();
  // One callback serves overlapping changes: while it runs, a new call only moves
  // `_animationStart`, which extends it. Returning false makes GTK drop the callback, so `_tick`
  // is cleared with it to let the next change add another.
  if (_tick == 0) {
    _tick = _area.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
      _area.queue_draw();
      if (g_get_monotonic_time() - _animationStart >= kAnimationMicros) {
        _tick = 0;
        return false;
      }
      return true;
    });
  }
  _area.queue_draw();
}

bool StatsChart::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  // Nothing has been shown yet, or there are no buckets; the slot width below would divide by
  // zero.
  if (_to.empty()) return true;
  const double t =
      std::min(1.0, double(g_get_monotonic_time() - _animationStart) / kAnimationMicros);
  std::vector<double> values(_to.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = _from[i] + (_to[i] - _from[i]) * t;
  // Taken from the targets, not from the moving values, so the scale and its labels hold still
  // while the bars move.
  const auto axis = StatsLabels::axis(_to);
  const double top = axis.top;
  // The margins leave 36 pixels at the left for the axis labels, 20 below for the bar labels and 8
  // above the top line.
  const double left = 36;
  const double bottom = _area.get_allocated_height() - 20.0;
  const double width = _area.get_allocated_width() - left - 4;
  const double height = bottom - 8;
  // A grid line at every round step, labelled but for the base line.
  const auto lines = std::lround(axis.top / axis.step);
  for (long line = 0; line <= lines; ++line) {
    const double v = axis.step * static_cast<double>(line);
    const double y = bottom - v / top * height;
    cr->set_source_rgba(1, 1, 1, 0.08);
    cr->set_line_width(1);
    // A one-pixel line centred on a half coordinate fills one row of pixels; on a whole one it
    // would blur over two.
    cr->move_to(left, std::round(y) + 0.5);
    cr->line_to(left + width, std::round(y) + 0.5);
    cr->stroke();
    if (line > 0) text(cr, _area, StatsLabels::axisLabel(v, axis), 2, y, false);
  }
  const double barWidth = _stats.period == StatsPeriod::week ? 18 : 6;
  const double slot = width / static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Each bar stands in the middle of an equal slot: 7 bars over 700 pixels have their middles at
    // 50, 150, 250 and so on.
    const double middle = slot * (static_cast<double>(i) + 0.5);
    const double x = left + middle - barWidth / 2;
    // A bucket without work still gets a stub of 3 pixels, and a very small one at least 2, so no
    // bar vanishes.
    const double h = std::max(values[i] > 0 ? 2.0 : 3.0, values[i] / top * height);
    const double r = std::min(barWidth / 2, 3.0);
    cr->begin_new_sub_path();
    cr->move_to(x, bottom);
    cr->line_to(x, bottom - h + r);
    cr->arc(x + r, bottom - h + r, r, M_PI, 3 * M_PI / 2);
    cr->arc(x + barWidth - r, bottom - h + r, r, 3 * M_PI / 2, 2 * M_PI);
    cr->line_to(x + barWidth, bottom);
    cr->close_path();
    // Chosen by the target, so a bar on its way to zero turns faint at once.
    cr->set_source_rgba(1, 1, 1, _to[i] > 0 ? 1.0 : 0.08);
    cr->fill();
    // `barMinutes` gives one value per bucket and `show` sets both together, so the index fits
    // `buckets` as well.
    const auto label = StatsLabels::bottomLabel(_stats.period, _stats.buckets[i], i, _locale);
    if (!label.empty()) text(cr, _area, label, left + middle, bottom + 11, true);
  }
  return true;
}

std::uint32_t heatmapColor(Duration total, Duration largest) {
  const auto totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(total).count();
  const auto largestSeconds = std::chrono::duration_cast<std::chrono::seconds>(largest).count();
  // Less than one whole second counts as none, and a zero largest day never reaches the division.
  if (totalSeconds <= 0 || largestSeconds <= 0) return kHeatmapBase;
  const double r = double(totalSeconds) / double(largestSeconds);
  // The limits belong to the step above: 30 of 60 minutes is 0.5, which gives weight 0.75. Red
  // then goes from 30 to 30 + 225 × 0.75 = 198.75, rounded to 199.
  const double t = r < 0.25 ? 0.3 : r < 0.5 ? 0.5 : r < 0.75 ? 0.75 : 1.0;
  auto mix = [t](std::uint32_t c) {
    return static_cast<std::uint32_t>(std::lround(c + (255 - c) * t));
  };
  return 0xFF000000 | (mix((kHeatmapBase >> 16) & 0xFF) << 16) |
         (mix((kHeatmapBase >> 8) & 0xFF) << 8) | mix(kHeatmapBase & 0xFF);
}

HeatmapGrid::HeatmapGrid() {
  _area.signal_draw().connect(sigc::mem_fun(*this, &HeatmapGrid::draw), false);
}

void HeatmapGrid::show(const std::vector<DayActivity>& days) {
  _days = days;
  if (_days.empty()) {
    _columns = 0;
  } else {
    // Blank cells push the oldest day down to its own row. If it is a Wednesday (3), there are 2
    // blanks, and 10 days then take (2 + 10 + 6) / 7 = 2 columns, rounded up by the 6.
    _leadingBlanks = _days.front().date.weekday() - 1;
    _columns = static_cast<int>((_leadingBlanks + _days.size() + 6) / 7);
  }
  requestSize();
  _area.queue_draw();
}

void HeatmapGrid::fitTo(int viewWidth) {
  // Scrolled to its end, the view starts at (width - viewWidth): a whole
  // number of weeks from the left when the room after the grid is this.
  constexpr int pitch = kCell + kGap;
  // For a view of 300, 303 % 14 leaves 9. Thirty columns are then 420 - 3 + 9 = 426 wide, and 426
  // - 300 = 126 is exactly 9 weeks. The second remainder keeps the result from going negative.
  const int room = ((viewWidth + kGap) % pitch + pitch) % pitch;
  // This runs during size allocation, so asking again for an unchanged size would only cause
  // needless layout.
  if (room == _trailingRoom) return;
  _trailingRoom = room;
  requestSize();
}

void HeatmapGrid::requestSize() {
  // Without columns the sum can fall below zero, hence the minimum of 1.
  _area.set_size_request(std::max(1, _columns * (kCell + kGap) - kGap + _trailingRoom),
                         7 * (kCell + kGap) - kGap);
}

bool HeatmapGrid::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (_days.empty()) return true;
  Duration largest(0);
  for (const auto& d : _days) largest = std::max(largest, d.total);
  for (std::size_t i = 0; i < _days.size(); ++i) {
    // The position comes from the index, not from the date, so `_days` must hold consecutive days.
    // With 2 blanks, index 5 is slot 7: second column, top row.
    const auto slot = static_cast<int>(i) + _leadingBlanks;
    const int week = slot / 7;
    const int weekday = slot % 7;
    const double x = week * (kCell + kGap);
    const double y = weekday * (kCell + kGap);
    setArgb(cr, heatmapColor(_days[i].total, largest));
    roundedRectangle(cr, x, y, kCell, kCell, 2);
    cr->fill();
  }
  return true;
}

}  // namespace vimo
