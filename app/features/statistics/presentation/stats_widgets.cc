/*
 * Draws the bar chart, the activity heatmap, its weekday names and its legend with Cairo. Each
 * show method stores its data and queues a redraw, and the draw handlers paint from that stored
 * data alone. The chart blends from one set of bars to the next on a frame tick, while the heatmap
 * repaints at once. The grid, the weekday strip and the legend share the cell size and gap, and
 * the grid and the legend share heatmapColor, so a change to either shows in all that use it.
 * Pointer lookup in the grid reverses the placement used for drawing and must change with it.
 */
#include "app/features/statistics/presentation/stats_widgets.h"

#include <atkmm/object.h>
#include <gtkmm/tooltip.h>

#include <algorithm>
#include <cmath>

#include "app/core/components/glass_panel.h"
#include "app/core/l10n/date_formatter.h"
#include "app/features/statistics/presentation/stats_labels.h"

namespace vimo {
namespace {

// In microseconds, the unit of g_get_monotonic_time: 0.15 s.
constexpr gint64 kAnimationMicros = 150'000;
constexpr std::uint32_t kHeatmapBase = 0xFF1E1E22;

// Alpha is the top byte, then red, green and blue. For 0xFF1E1E22 that gives alpha 1 and red
// 30/255, about 0.12.
void setArgb(const Cairo::RefPtr<Cairo::Context>& cr, std::uint32_t argb) {
  cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                      (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
}

// The charts' small labels: 9 pt, in the widget's font.
Glib::RefPtr<Pango::Layout> labelLayout(Gtk::Widget& widget, const std::string& s) {
  auto layout = widget.create_pango_layout(s);
  Pango::FontDescription font;
  font.set_size(9 * PANGO_SCALE);
  layout->set_font_description(font);
  return layout;
}

// `y` is the middle of the text's height; `x` is its left edge, or its middle when `centred` is
// set.
void text(const Cairo::RefPtr<Cairo::Context>& cr, Gtk::Widget& widget, const std::string& s,
          double x, double y, bool centred) {
  auto layout = labelLayout(widget, s);
  int w = 0;
  int h = 0;
  layout->get_pixel_size(w, h);
  cr->set_source_rgba(1, 1, 1, 0.45);
  cr->move_to(centred ? x - w / 2.0 : x, y - h / 2.0);
  layout->show_in_cairo_context(cr);
}

}  // namespace

StatsChart::StatsChart(std::string locale) : _locale(std::move(locale)) {
  // A width of -1 leaves the width to the layout; only the height is asked for.
  _area.set_size_request(-1, 190);
  _area.signal_draw().connect(sigc::mem_fun(*this, &StatsChart::draw), false);
}

void StatsChart::show(const PeriodStats& stats) {
  const auto target = StatsLabels::barMinutes(stats);
  // The same period growing as the open session counts: drawn as it is
  // (once a minute at most, when a bar's minutes change), never animated
  // each second. Another filter or period still animates.
  const auto grows = [&] {
    for (std::size_t i = 0; i < target.size(); ++i) {
      if (target[i] < _to[i]) return false;
    }
    return true;
  };
  // Bars going from {10, 20} to {10, 21} are replaced at once; {5, 20} animates, since a bar fell.
  // While a tick is running the new target joins the animation instead, so the bars do not jump.
  if (_tick == 0 && !_to.empty() && target.size() == _to.size() && stats.start == _stats.start &&
      stats.period == _stats.period && grows()) {
    const bool changed = target != _to;
    _stats = stats;
    // With both ends equal, the blend in draw gives the target whatever the time.
    _from = target;
    _to = target;
    if (changed) _area.queue_draw();
    return;
  }
  // Start from what is drawn now; a different number of bars starts from zero.
  std::vector<double> current(target.size(), 0.0);
  // Works out where the bars stand in an unfinished animation, to go on from there. A bar 75 ms
  // into growing from 0 to 60 starts again at 30.
  if (_to.size() == target.size()) {
    const double t =
        _animationStart == 0
            ? 1.0
            : std::min(1.0, double(g_get_monotonic_time() - _animationStart) / kAnimationMicros);
    for (std::size_t i = 0; i < target.size(); ++i) current[i] = _from[i] + (_to[i] - _from[i]) * t;
  }
  _stats = stats;
  _from = current;
  _to = target;
  _animationStart = g_get_monotonic_time();
  // A tick already running carries on with the new start time; a second one would only ask for the
  // same frames twice.
  if (_tick == 0) {
    _tick = _area.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
      _area.queue_draw();
      // The last frame was queued just above and is drawn with the blend at its end. Returning
      // false removes the callback, and the zeroed _tick lets the next show add one.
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
  // Nothing has been shown yet, or the period has no buckets; the slot width below would divide by
  // zero.
  if (_to.empty()) return true;
  const double t =
      std::min(1.0, double(g_get_monotonic_time() - _animationStart) / kAnimationMicros);
  std::vector<double> values(_to.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = _from[i] + (_to[i] - _from[i]) * t;
  // Scaled to the target rather than to the moving bars, so the grid and its labels stand still
  // during the animation.
  const auto axis = StatsLabels::axis(_to);
  const double top = axis.top;
  // The left margin holds the axis labels, and the 20 pixels below the base line hold the bar
  // labels.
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
    // The half pixel centres a 1-pixel line on a pixel row, which keeps it sharp.
    cr->move_to(left, std::round(y) + 0.5);
    cr->line_to(left + width, std::round(y) + 0.5);
    cr->stroke();
    if (line > 0) text(cr, _area, StatsLabels::axisLabel(v, axis), 2, y, false);
  }
  const double barWidth = _stats.period == StatsPeriod::week ? 18 : 6;
  const double slot = width / static_cast<double>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double middle = slot * (static_cast<double>(i) + 0.5);
    const double x = left + middle - barWidth / 2;
    // Small times still get 2 pixels, and an empty slot gets a 3-pixel stub, painted faintly
    // below, so that its place can be seen.
    const double h = std::max(values[i] > 0 ? 2.0 : 3.0, values[i] / top * height);
    const double r = std::min(barWidth / 2, 3.0);
    cr->begin_new_sub_path();
    cr->move_to(x, bottom);
    cr->line_to(x, bottom - h + r);
    // Cairo's angles run clockwise on the screen: this arc rounds the top left corner, the next
    // one the top right.
    cr->arc(x + r, bottom - h + r, r, M_PI, 3 * M_PI / 2);
    cr->arc(x + barWidth - r, bottom - h + r, r, 3 * M_PI / 2, 2 * M_PI);
    cr->line_to(x + barWidth, bottom);
    cr->close_path();
    // Brightness follows the target, so a bar growing from zero is bright from its first frame.
    cr->set_source_rgba(1, 1, 1, _to[i] > 0 ? 1.0 : 0.08);
    cr->fill();
    // The index is valid for the buckets because barMinutes gives one value per bucket, and _stats
    // and _to are replaced together.
    const auto label = StatsLabels::bottomLabel(_stats.period, _stats.buckets[i], i, _locale);
    if (!label.empty()) text(cr, _area, label, left + middle, bottom + 11, true);
  }
  return true;
}

// Mixes the base colour towards white in four steps by the share of the busiest day. 3 h of 10 h
// is 0.3, which takes t = 0.5, and red goes from 30 to 143. A share exactly on a limit takes the
// brighter step, and less than a second counts as no time.
std::uint32_t heatmapColor(Duration total, Duration largest) {
  const auto totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(total).count();
  const auto largestSeconds = std::chrono::duration_cast<std::chrono::seconds>(largest).count();
  if (totalSeconds <= 0 || largestSeconds <= 0) return kHeatmapBase;
  const double r = double(totalSeconds) / double(largestSeconds);
  const double t = r < 0.25 ? 0.3 : r < 0.5 ? 0.5 : r < 0.75 ? 0.75 : 1.0;
  auto mix = [t](std::uint32_t c) {
    return static_cast<std::uint32_t>(std::lround(c + (255 - c) * t));
  };
  return 0xFF000000 | (mix((kHeatmapBase >> 16) & 0xFF) << 16) |
         (mix((kHeatmapBase >> 8) & 0xFF) << 8) | mix(kHeatmapBase & 0xFF);
}

HeatmapGrid::HeatmapGrid(const AppLocalizations& texts) : _texts(texts) {
  _area.signal_draw().connect(sigc::mem_fun(*this, &HeatmapGrid::draw), false);
  _area.set_has_tooltip(true);
  _area.signal_query_tooltip().connect(
      [this](int x, int y, bool keyboard, const Glib::RefPtr<Gtk::Tooltip>& tooltip) {
        // A tooltip asked for by keyboard has no useful pointer position, so it describes the
        // chosen day.
        const auto day = keyboard ? _chosen : dayAt(x, y);
        if (!day) return false;
        tooltip->set_text(dayText(*day));
        return true;
      });
  _area.set_can_focus(true);
  _area.add_events(Gdk::KEY_PRESS_MASK);
  _area.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (_days.empty()) return false;
        // Until a day is chosen the arrows start from the last one, the newest. The index is
        // signed because a step back can go below zero.
        const auto at = static_cast<long>(_chosen.value_or(_days.size() - 1));
        long step = 0;
        switch (event->keyval) {
          // Days run down a column and each column is a week, so up and down move by one day and
          // left and right by seven. Up from a Monday lands on the Sunday at the foot of the
          // column before.
          case GDK_KEY_Up:
            step = -1;
            break;
          case GDK_KEY_Down:
            step = 1;
            break;
          case GDK_KEY_Left:
            step = -7;
            break;
          case GDK_KEY_Right:
            step = 7;
            break;
          default:
            // Keys not used here stay unhandled, so others such as Tab keep working.
            return false;
        }
        // Stops at the ends: left from index 3 gives -4, which becomes 0.
        const long next = std::clamp(at + step, 0L, static_cast<long>(_days.size()) - 1);
        choose(static_cast<std::size_t>(next));
        return true;
      },
      false);
  _area.signal_focus_in_event().connect(
      [this](GdkEventFocus*) {
        // Focus needs a day to ring and to read out: the one chosen before, or else the newest.
        if (!_days.empty()) choose(_chosen.value_or(_days.size() - 1));
        return false;
      },
      false);
  _area.get_accessible()->set_name(texts.heatmapName());
}

void HeatmapGrid::show(const std::vector<DayActivity>& days) {
  _days = days;
  if (_days.empty()) {
    _columns = 0;
    _chosen.reset();
  } else {
    // Empty cells above the first day in its column: a Wednesday has two.
    _leadingBlanks = _days.front().date.weekday() - 1;
    // Rounds up to whole weeks: 371 days after 2 blanks fill 373 cells, and 379 / 7 gives 54
    // columns.
    _columns = static_cast<int>((_leadingBlanks + _days.size() + 6) / 7);
    // The choice is a position, not a date. One past the end of a shorter list is dropped, because
    // dayText would throw on it.
    if (_chosen && *_chosen >= _days.size()) _chosen.reset();
  }
  // What screen readers read on reaching the grid: the day the arrows are
  // on, today until they move.
  if (!_days.empty())
    _area.get_accessible()->set_description(dayText(_chosen.value_or(_days.size() - 1)));
  requestSize();
  _area.queue_draw();
}

// `index` must lie within _days. The key and focus handlers see to that by clamping and by
// checking for an empty list.
void HeatmapGrid::choose(std::size_t index) {
  _chosen = index;
  // Read by screen readers as the day the arrows reached.
  _area.get_accessible()->set_description(dayText(index));
  _area.set_tooltip_text(dayText(index));
  _area.queue_draw();
}

std::string HeatmapGrid::dayText(std::size_t index) const {
  const auto& day = _days.at(index);
  // Whole minutes, seconds dropped: 95 minutes become 1 hour and 35.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(day.total).count();
  const auto total = minutes < 60 ? _texts.minutesValue(minutes)
                                  : _texts.hoursAndMinutes(minutes / 60, minutes % 60);
  return _texts.heatmapDay(DateFormatter::pattern(day.date, "EEEE d MMMM y", _texts.localeName()),
                           total);
}

// The inverse of the placement in draw: column times seven plus row, less the leading blanks. With
// two blanks, the top cell of the second column is 7 + 0 - 2, day 5.
std::optional<std::size_t> HeatmapGrid::dayAt(int x, int y) const {
  constexpr int pitch = kCell + kGap;
  // Negative values must go first: integer division rounds towards zero and would put them in the
  // first column.
  if (x < 0 || y < kMonthBand) return std::nullopt;
  const int week = x / pitch;
  const int weekday = (y - kMonthBand) / pitch;
  // The gaps between cells and the area below the seventh row belong to no day.
  if (weekday > 6 || x % pitch >= kCell || (y - kMonthBand) % pitch >= kCell) return std::nullopt;
  const long slot = static_cast<long>(week) * 7 + weekday - _leadingBlanks;
  if (slot < 0 || slot >= static_cast<long>(_days.size())) return std::nullopt;
  return static_cast<std::size_t>(slot);
}

void HeatmapGrid::fitTo(int viewWidth) {
  // Scrolled to its end, the view starts at (width - viewWidth): a whole
  // number of weeks from the left when the room after the grid is this.
  constexpr int pitch = kCell + kGap;
  // With a pitch of 10 and a gap of 2, a view of 95 gets a room of 7: twelve columns take 118 + 7
  // = 125, and 125 - 95 = 30 is three whole weeks. The second remainder keeps the result from
  // going negative.
  const int room = ((viewWidth + kGap) % pitch + pitch) % pitch;
  if (room == _trailingRoom) return;
  _trailingRoom = room;
  requestSize();
}

void HeatmapGrid::requestSize() {
  // The last column and row have no gap after them. Without any days the width could fall to zero
  // or below, hence the minimum of 1.
  _area.set_size_request(std::max(1, _columns * (kCell + kGap) - kGap + _trailingRoom),
                         kMonthBand + 7 * (kCell + kGap) - kGap);
}

bool HeatmapGrid::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (_days.empty()) return true;
  Duration largest(0);
  // Shades are relative to the busiest day in the list, so a new record can darken all the other
  // days.
  for (const auto& d : _days) largest = std::max(largest, d.total);
  constexpr int pitch = kCell + kGap;
  // Far enough back for a month starting in the very first column to be named.
  int lastLabelledWeek = -10;
  for (std::size_t i = 0; i < _days.size(); ++i) {
    const auto slot = static_cast<int>(i) + _leadingBlanks;
    const int week = slot / 7;
    const int weekday = slot % 7;
    const double x = week * pitch;
    const double y = kMonthBand + weekday * pitch;
    // A month is named above the week its first day falls in, when there
    // is room after the last name.
    if (_days[i].date.day() == 1 && week - lastLabelledWeek >= 3) {
      text(cr, _area, DateFormatter::pattern(_days[i].date, "LLL", _texts.localeName()), x,
           kMonthBand / 2.0, false);
      lastLabelledWeek = week;
    }
    setArgb(cr, heatmapColor(_days[i].total, largest));
    roundedRectangle(cr, x, y, kCell, kCell, 2);
    cr->fill();
    // The ring marks the arrows' position only while the grid has the focus; the choice itself is
    // kept for when it returns.
    if (_chosen == i && _area.has_focus()) {
      cr->set_source_rgba(1, 1, 1, 0.9);
      cr->set_line_width(1.5);
      roundedRectangle(cr, x - 1, y - 1, kCell + 2, kCell + 2, 3);
      cr->stroke();
    }
  }
  return true;
}

HeatmapWeekdays::HeatmapWeekdays(const std::string& locale) {
  // 2024-01-01 was a Monday.
  for (int day : {1, 3, 5})
    _names.push_back(DateFormatter::pattern(LocalDateTime::local(2024, 1, day, 12), "EEE", locale));
  // The strip is made as wide as its widest name, since the names differ in length by locale.
  int widest = 0;
  for (const auto& name : _names) {
    int w = 0;
    int h = 0;
    labelLayout(_area, name)->get_pixel_size(w, h);
    widest = std::max(widest, w);
  }
  constexpr int pitch = HeatmapGrid::kCell + HeatmapGrid::kGap;
  _area.set_size_request(widest + 4, HeatmapGrid::kMonthBand + 7 * pitch - HeatmapGrid::kGap);
  _area.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>& cr) {
        for (std::size_t i = 0; i < _names.size(); ++i) {
          const double row = 2.0 * static_cast<double>(i);  // Monday, Wednesday, Friday
          text(cr, _area, _names[i], 0,
               HeatmapGrid::kMonthBand + row * pitch + HeatmapGrid::kCell / 2.0, false);
        }
        return true;
      },
      false);
  // The strip is only a visual aid: the text read out for each day already has its weekday.
  _area.get_accessible()->set_role(Atk::ROLE_FILLER);
}

HeatmapLegend::HeatmapLegend(const AppLocalizations& texts)
    : _less(texts.heatmapLess()), _more(texts.heatmapMore()) {
  for (auto* label : {&_less, &_more}) label->get_style_context()->add_class("label-small");
  constexpr int shades = 5;
  constexpr int pitch = HeatmapGrid::kCell + HeatmapGrid::kGap;
  _shades.set_size_request(shades * pitch - HeatmapGrid::kGap, HeatmapGrid::kCell);
  _shades.set_valign(Gtk::ALIGN_CENTER);
  _shades.signal_draw().connect(
      [](const Cairo::RefPtr<Cairo::Context>& cr) {
        // No time, then a day at each weight of the busiest: 0.2, 0.4, 0.6, 1.
        const Duration largest = std::chrono::hours(10);
        // One duration for each shade heatmapColor can give, so the legend follows the grid's
        // colours. If its limits change, these must still fall one in each band.
        const Duration steps[shades] = {Duration(0), std::chrono::hours(2), std::chrono::hours(4),
                                        std::chrono::hours(6), largest};
        for (int i = 0; i < shades; ++i) {
          setArgb(cr, heatmapColor(steps[i], largest));
          roundedRectangle(cr, i * pitch, 0, HeatmapGrid::kCell, HeatmapGrid::kCell, 2);
          cr->fill();
        }
        return true;
      },
      false);
  _shades.get_accessible()->set_role(Atk::ROLE_FILLER);
  _box.set_halign(Gtk::ALIGN_END);
  _box.pack_start(_less, false, false);
  _box.pack_start(_shades, false, false);
  _box.pack_start(_more, false, false);
}

}  // namespace vimo
