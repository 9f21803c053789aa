#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/components/icon_button.h"
#include "app/core/components/live_text.h"
#include "app/core/components/message_action.h"
#include "app/core/components/screen_top_bar.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/history/presentation/day_picker.h"
#include "app/features/history/presentation/history_controller.h"

namespace vimo {

// One day's sessions, in order, with previous/next day; each stored session
// can be corrected or deleted (with an undo in the message bar), a session
// can be added by hand, and the open one shows live, marked as running.
class HistoryPage final : public View {
 public:
  using ShowMessage = std::function<void(const std::string&, std::optional<MessageAction>)>;

  HistoryPage(std::shared_ptr<HistoryController> controller, const AppLocalizations& texts,
              std::function<void()> onBack, ShowMessage showMessage);
  ~HistoryPage() override { _moreRows.disconnect(); }
  Gtk::Widget& widget() override { return _root; }

 private:
  void showDay();
  void showEntries();
  // Builds up to `count` more rows of the day shown; true once all are built.
  bool addRows(std::size_t count);
  void showLive();
  void markDaysWithSessions(LocalDateTime month);
  // The search field's matches in place of the day, or the day again.
  void search();
  void showResults(const SearchResult& result);
  void openDialog(std::optional<HistoryEntry> entry);
  void remove(const HistoryEntry& entry);
  void keepOnly(const HistoryEntry& entry);
  void startedEarlier();
  void switchTarget();

  std::shared_ptr<HistoryController> _controller;
  const AppLocalizations& _texts;
  ShowMessage _showMessage;
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL};
  ScreenTopBar _top;
  IconButton _add;
  Gtk::Box _nav{Gtk::ORIENTATION_HORIZONTAL, 8};
  IconButton _previous;
  // The day's name opens a calendar, the days with sessions marked.
  Gtk::MenuButton _dayButton;
  Gtk::Label _dayLabel;
  Gtk::Popover _dayPopover;
  DayPicker _dayPicker;
  IconButton _next;
  Gtk::SearchEntry _search;
  Gtk::ScrolledWindow _resultsScroller;
  Gtk::Box _results{Gtk::ORIENTATION_VERTICAL, 8};
  std::vector<std::unique_ptr<Gtk::Widget>> _resultRows;
  std::uint64_t _searches = 0;
  Gtk::Stack _body;
  Gtk::Label _empty;
  Gtk::ScrolledWindow _scroller;
  Gtk::Box _list{Gtk::ORIENTATION_VERTICAL, 8};
  LiveText _total{"title-medium", text_features::tabular};
  static constexpr std::size_t kFirstRows = 16;
  static constexpr std::size_t kRowsPerBatch = 24;
  std::vector<HistoryEntry> _shown;  // the entries the rows are built from
  std::size_t _built = 0;
  sigc::connection _moreRows;
  std::vector<std::unique_ptr<View>> _rows;
  Gtk::Menu _rowActions;  // Edit, Delete: for the row whose ⋮ was pressed
  std::optional<HistoryEntry> _actionsFor;
  Gtk::Menu _runningActions;          // Started earlier, Switch target: for the open session
  LiveText* _runningTimes = nullptr;  // in the open session's row, when listed
  std::optional<LocalDateTime> _runningSince;  // the start that row shows
  std::vector<Subscription> _subscriptions;
  // Gone with the page: a read finishing later leaves the calendar alone.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
