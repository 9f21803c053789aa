/*
 * Builds the statistics screen and keeps it in step with its controller. Clicks and menu choices
 * only call the controller; what it then publishes comes back through subscriptions to showPeriod,
 * showFigures, showFilter and the heatmap, which repaint from the controller's current values
 * rather than from state of their own. The constructor puts the widgets together, subscribes,
 * makes everything visible and then paints once, in that order. The projects and the reports may
 * be null, and the history callback empty; the filter menu then lists no projects, and the buttons
 * for the other two are left out.
 */
#include "app/features/statistics/presentation/stats_page.h"

#include <gtkmm/adjustment.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/window_of.h"
#include "app/core/utils/format_hms.h"
#include "app/features/reports/presentation/report_dialog.h"
#include "app/features/statistics/presentation/stats_labels.h"

namespace vimo {
namespace {
// The order must match the segment texts given in the constructor: the index of a segment picks
// the period here, and showPeriod maps the period back to its segment.
constexpr std::array<StatsPeriod, 3> kPeriods = {StatsPeriod::day, StatsPeriod::week,
                                                 StatsPeriod::month};
}  // namespace

// Widgets are members, so the lambdas can capture `this`; only the cards, captions and menu items
// are managed by their containers. The subscriptions are the last member and so are destroyed
// first, before the widgets their callbacks touch.
StatsPage::StatsPage(std::shared_ptr<StatsController> controller,
                     std::shared_ptr<ProjectsController> projects, const AppLocalizations& texts,
                     std::function<void()> onBack, std::function<void(LocalDateTime)> openHistory,
                     std::shared_ptr<ReportController> reports)
    : _controller(std::move(controller)),
      _projects(std::move(projects)),
      _reports(std::move(reports)),
      _texts(texts),
      _top(texts.statisticsTitle(), texts.back(), std::move(onBack)),
      _filterChevron(Icon::chevronDown, "", 12),
      _segments(texts.period(), {texts.periodDay(), texts.periodWeek(), texts.periodMonth()},
                [this](std::size_t i) { _controller->setPeriod(kPeriods.at(i)); }),
      _previous(Icon::back, texts.previousPeriod()),
      _next(Icon::chevronRight, texts.nextPeriod()),
      _dayHistory(Icon::history, texts.historyOfThisDay()),
      _report(Icon::report, texts.reportButton()),
      _chart(texts.localeName()),
      _empty(texts.noActivity()),
      _weekdays(texts.localeName()),
      _heatmap(texts),
      _legend(texts) {
  _root.get_style_context()->add_class("vimo-root");
  auto* column = screenColumn(620, 14);
  column->set_margin_bottom(16);

  _filter.get_style_context()->add_class("icon-button");
  // A menu button hands its menu to screen readers as its child.
  _filter.set_popup(_filterMenu);
  _filter.set_direction(Gtk::ARROW_DOWN);
  _filterFace.pack_start(_filterText, false, false);
  _filterFace.pack_start(_filterChevron.widget(), false, false);
  _filter.add(_filterFace);
  // It shows what it filters by; what it is is said to screen readers. No
  // tooltip: it would open over the Month tab under it.
  _filter.get_accessible()->set_description(texts.projectFilter());
  // Without a report controller the button is never put in the bar, so its click needs no null
  // check on it.
  if (_reports) {
    _report.signal_clicked().connect([this] {
      // The filter and tags are read at the click, so the dialog gets the project or tag the page
      // is narrowed to at that moment.
      async::startWithoutWaiting(
          showReportDialog(
              windowOf(_root), _texts, _projects->projects().get(), _reports->now(), _reports, {},
              _controller->tags().get(),
              {_controller->filter().get().projectId, _controller->filter().get().tag}),
          "report dialog");
    });
    // Before the filter, its name shown over the title rather than over
    // the tabs.
    _top.addAtEnd(_report.widget());
    _report.hintAside();
  }
  _top.addAtEnd(_filter);

  _range.get_style_context()->add_class("title-medium");
  _range.set_hexpand(true);
  _previous.signal_clicked().connect([this] { _controller->previous(); });
  _next.signal_clicked().connect([this] { _controller->next(); });
  _nav.pack_start(_previous.widget(), false, false);
  _nav.pack_start(_range, true, true);
  _nav.pack_start(_next.widget(), false, false);
  // A day's figures lead to its sessions one by one.
  if (openHistory) {
    // Packed only when there is a history to open. It belongs to the day view, so showPeriod hides
    // it for a week or a month.
    _nav.pack_start(_dayHistory.widget(), false, false);
    _dayHistory.signal_clicked().connect([this, openHistory] {
      // Before the first load has published figures there is no day to open, and the click does
      // nothing.
      if (const auto& stats = _controller->stats().get()) openHistory(stats->start);
    });
  }

  _empty.get_style_context()->add_class("body-large");
  // The child names here and in _body are the keys showFigures switches by; a name changed in one
  // place must be changed in the other.
  _chartOrEmpty.add(_chart.widget(), "chart");
  _chartOrEmpty.add(_empty, "empty");
  _cards.set_homogeneous(true);
  // The order fixes what each index of _cardValues means: 0 the total, 1 the session count, 2 the
  // busiest slot. showFigures writes by the same indexes.
  const std::array<std::string, 3> captions = {texts.cardTotal(), texts.cardSessions(),
                                               texts.cardBusiest()};
  for (std::size_t i = 0; i < 3; ++i) {
    auto* card = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
    card->get_style_context()->add_class("project-card");
    auto* caption = Gtk::manage(new Gtk::Label(Glib::ustring(captions[i]).uppercase()));
    caption->get_style_context()->add_class("label-small");
    _cardValues[i].get_style_context()->add_class("title-medium");
    _cardValues[i].get_style_context()->add_class("tabular");
    // A value wider than its third of the row ("09:00–10:00") goes onto a
    // second line at its dash rather than widen the window.
    _cardValues[i].set_line_wrap(true);
    _cardValues[i].set_max_width_chars(6);
    _cardValues[i].set_justify(Gtk::JUSTIFY_CENTER);
    card->pack_start(*caption, false, false);
    card->pack_start(_cardValues[i], false, false);
    _cards.pack_start(*card, true, true);
  }
  // The chart takes the height the screen has left, so the heatmap sits
  // under the figures with no empty stretch above it.
  _chartOrEmpty.set_vexpand(true);
  _figures.pack_start(_chartOrEmpty, true, true);
  _figures.pack_start(_cards, false, false);
  _breaks.get_style_context()->add_class("body-medium");
  // Keeps the show_all below from revealing the line; showFigures alone decides whether there are
  // breaks to show.
  _breaks.set_no_show_all(true);
  _figures.pack_start(_breaks, false, false);
  _spinner.set_size_request(32, 32);
  _body.add(_spinner, "loading");
  _body.add(_figures, "figures");

  _heatmapScroller.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  _heatmapScroller.set_size_request(-1, HeatmapGrid::kMonthBand + 111 + 16);
  _heatmapScroller.set_hexpand(true);
  _heatmapScroller.add(_heatmap.widget());
  // fitTo changes the grid's requested width from inside an allocation. It does nothing when the
  // room it works out is unchanged, which is what lets the layout settle instead of asking for a
  // new one each time.
  _heatmapScroller.signal_size_allocate().connect(
      [this](Gtk::Allocation& allocation) { _heatmap.fitTo(allocation.get_width()); });
  // Opened scrolled to the newest end, so this week shows at the right.
  _heatmapScroller.get_hadjustment()->signal_changed().connect([this] {
    // The upper bound less the visible page is the furthest scroll position. The signal comes when
    // the bounds change, not when the user scrolls, so scrolling back to older weeks is not
    // undone.
    auto h = _heatmapScroller.get_hadjustment();
    h->set_value(h->get_upper() - h->get_page_size());
  });

  column->pack_start(_top.widget(), false, false);
  column->pack_start(_segments.widget(), false, false);
  column->pack_start(_nav, false, false);
  column->pack_start(_body, true, true);
  // The names and the grid both draw down from their own top with the same month band and row
  // pitch, so aligning the tops lines up the rows.
  _weekdays.widget().set_valign(Gtk::ALIGN_START);
  _heatmapRow.pack_start(_weekdays.widget(), false, false);
  _heatmapRow.pack_start(_heatmapScroller, true, true);
  column->pack_start(_heatmapRow, false, false);
  column->pack_start(_legend.widget(), false, false);
  _root.pack_start(*column, true, true);

  _subscriptions.push_back(_controller->period().subscribe([this](StatsPeriod) { showPeriod(); }));
  // Stats and loading both lead to showFigures, because what it shows depends on the two together:
  // either one may change while the other stays.
  _subscriptions.push_back(_controller->stats().subscribe([this](const auto&) { showFigures(); }));
  _subscriptions.push_back(_controller->loading().subscribe([this](bool) { showFigures(); }));
  _subscriptions.push_back(
      _controller->heatmap().subscribe([this](const auto& days) { _heatmap.show(days); }));
  _subscriptions.push_back(_controller->filter().subscribe([this](const auto&) { showFilter(); }));
  _subscriptions.push_back(_controller->tags().subscribe([this](const auto&) { showFilter(); }));
  // With no project list the menu still offers everything and the tags.
  if (_projects) {
    _subscriptions.push_back(
        _projects->projects().subscribe([this](const auto&) { showFilter(); }));
  }
  // Must come before the calls below: showPeriod may hide the history button again, which show_all
  // would bring back, and a stack can only switch to a child that is itself visible.
  _root.show_all();
  showPeriod();
  showFigures();
  showFilter();
  _heatmap.show(_controller->heatmap().get());
}

// Selecting the segment cannot start a second load through setPeriod, since the controller returns
// early when the period is the one it already has.
void StatsPage::showPeriod() {
  _dayHistory.widget().set_visible(_controller->period().get() == StatsPeriod::day);
  for (std::size_t i = 0; i < kPeriods.size(); ++i) {
    if (kPeriods.at(i) == _controller->period().get()) _segments.select(i);
  }
}

// The title and the next button are updated even while loading, from the last figures published.
// The controller publishes a period's figures before it has read the heatmap and the tags, so the
// title can change while the spinner is still turning.
void StatsPage::showFigures() {
  const auto& stats = _controller->stats().get();
  const auto locale = _texts.localeName();
  _range.set_text(stats ? StatsLabels::rangeLabel(*stats, locale) : "");
  // Off until the shown period has ended, and off when no figures are there yet.
  _next.button().set_sensitive(_controller->canGoNext());
  if (!stats || _controller->loading().get()) {
    _body.set_visible_child("loading");
    _spinner.start();
    return;
  }
  _spinner.stop();
  _body.set_visible_child("figures");
  _chartOrEmpty.set_visible_child(stats->isEmpty() ? "empty" : "chart");
  // An empty period leaves the hidden chart with its last bars, and the next period with figures
  // starts from those.
  if (!stats->isEmpty()) _chart.show(*stats);
  _cardValues[0].set_text(formatHms(stats->total));
  _cardValues[1].set_text(std::to_string(stats->sessionCount));
  _cardValues[2].set_text(StatsLabels::busiestLabel(*stats, locale));
  const auto& breaks = stats->breaks;
  _breaks.set_text(_texts.breakCounts(breaks.taken, breaks.postponed, breaks.skipped));
  _breaks.set_visible(!breaks.none());
}

// Rebuilds the button's text and the whole menu, so one method serves a change of filter, of
// projects or of tags.
void StatsPage::showFilter() {
  std::string label = _texts.allProjects();
  const auto& filter = _controller->filter().get();
  const auto projects = _projects ? _projects->projects().get() : std::vector<Project>{};
  for (const auto& p : projects) {
    if (filter.projectId && p.id == filter.projectId) {
      label = p.name;
      break;
    }
  }
  // Comes after the project lookup, so a tag decides the label if both are set. The menu itself
  // sets one or the other, never both.
  if (filter.tag) label = "#" + *filter.tag;
  _filterText.set_text(label);
  // What a screen reader says of the button: the filter in force.
  _filter.get_accessible()->set_name(label);
  // get_children returns a list of its own, so removing items does not disturb the loop.
  for (auto* child : _filterMenu.get_children()) _filterMenu.remove(*child);
  auto* all = Gtk::manage(new Gtk::MenuItem(_texts.allProjects()));
  all->signal_activate().connect([this] { _controller->setFilter({}); });
  _filterMenu.append(*all);
  for (const auto& p : projects) {
    auto* item = Gtk::manage(new Gtk::MenuItem(p.name));
    // The id is copied, as is the tag further down: the list looped over is gone by the time an
    // item is chosen.
    item->signal_activate().connect([this, id = p.id] {
      _controller->setFilter(StatsFilter{id, std::nullopt});
    });
    _filterMenu.append(*item);
  }
  // Below the projects, each tag: the time of the calls, whatever the client.
  const auto& tags = _controller->tags().get();
  if (!tags.empty()) _filterMenu.append(*Gtk::manage(new Gtk::SeparatorMenuItem()));
  for (const auto& tag : tags) {
    auto* item = Gtk::manage(new Gtk::MenuItem("#" + tag));
    item->signal_activate().connect([this, tag] {
      _controller->setFilter(StatsFilter{std::nullopt, tag});
    });
    _filterMenu.append(*item);
  }
  // Items made after the page was shown start out hidden, so each rebuild has to show them.
  _filterMenu.show_all();
}

}  // namespace vimo
