#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <array>
#include <functional>
#include <memory>

#include "app/core/components/icon_button.h"
#include "app/core/components/screen_top_bar.h"
#include "app/core/components/segmented_choice.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/reports/presentation/report_controller.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "app/features/statistics/presentation/stats_widgets.h"

namespace vimo {

// Browse the stored work by day, week or month, narrowed to a project or not.
class StatsPage final : public View {
 public:
  // `texts` is kept by reference and must outlive the page. Without `openHistory` the history
  // button is left out of the page, and without `reports` the report button is.
  StatsPage(std::shared_ptr<StatsController> controller,
            std::shared_ptr<ProjectsController> projects, const AppLocalizations& texts,
            std::function<void()> onBack, std::function<void(LocalDateTime)> openHistory = {},
            std::shared_ptr<ReportController> reports = nullptr);
  Gtk::Widget& widget() override { return _root; }

 private:
  void showPeriod();
  void showFigures();
  void showFilter();

  std::shared_ptr<StatsController> _controller;
  std::shared_ptr<ProjectsController> _projects;
  std::shared_ptr<ReportController> _reports;
  const AppLocalizations& _texts;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL};
  ScreenTopBar _top;
  Gtk::MenuButton _filter;
  // The chosen filter's name and a chevron: a label alone would hide the
  // menu button's arrow, and nothing would say a menu opens.
  Gtk::Box _filterFace{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Label _filterText;
  IconMark _filterChevron;
  Gtk::Menu _filterMenu;
  SegmentedChoice _segments;
  Gtk::Box _nav{Gtk::ORIENTATION_HORIZONTAL, 8};
  IconButton _previous;
  Gtk::Label _range;
  IconButton _next;
  IconButton _dayHistory;
  IconButton _report;
  Gtk::Stack _body;
  Gtk::Spinner _spinner;
  Gtk::Box _figures{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Stack _chartOrEmpty;
  StatsChart _chart;
  Gtk::Label _empty;
  Gtk::Box _cards{Gtk::ORIENTATION_HORIZONTAL, 8};
  // The period's breaks taken, postponed and skipped, once there are any.
  Gtk::Label _breaks;
  std::array<Gtk::Label, 3> _cardValues;
  Gtk::Box _heatmapRow{Gtk::ORIENTATION_HORIZONTAL, 6};
  HeatmapWeekdays _weekdays;
  Gtk::ScrolledWindow _heatmapScroller;
  HeatmapGrid _heatmap;
  HeatmapLegend _legend;
  // Declared last so that it is destroyed first, while the widgets its callbacks use still exist.
  std::vector<Subscription> _subscriptions;
};

}  // namespace vimo
