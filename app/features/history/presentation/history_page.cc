/*
 * Builds the history screen and keeps it in step with the controller. Observables drive it: a new
 * day changes the label, a new list rebuilds the rows, and a tick of the running session rewrites
 * its times and the total. Rows are built in batches, stored sessions first and the running one
 * last. The body switches between the day's list, search results and an empty text, and a query in
 * the field holds back the rebuilding of the day's list. Edits run as coroutines that own what
 * they use; the callbacks of the two reads started here check _alive before they touch the page.
 */
#include "app/features/history/presentation/history_page.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/constrained_column.h"
#include "app/core/components/single_field_dialog.h"
#include "app/core/components/window_of.h"
#include "app/core/l10n/date_formatter.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/format_hms.h"
#include "app/features/history/domain/session_search.h"
#include "app/features/history/presentation/session_dialog.h"
#include "app/features/history/presentation/session_form.h"
#include "app/features/history/presentation/target_dialog.h"
#include "app/features/time_tracking/presentation/earlier_start_text.h"
#include "app/features/time_tracking/presentation/words_text.h"

namespace vimo {
namespace {

// One session: its span, target and times on the left; its actions, or the
// running mark, on the right.
class SessionRow final : public View {
 public:
  SessionRow(const std::string& span, const std::string& target, const std::string& times,
             const AppLocalizations& texts)
      : _times("body-medium") {
    _row.get_style_context()->add_class("project-card");
    _span.set_text(span);
    _span.set_xalign(0);
    _span.get_style_context()->add_class("title-medium");
    _span.get_style_context()->add_class("tabular");
    // An empty target means the session has no project, and the row says so.
    _target.set_text(target.empty() ? texts.noProject() : target);
    _target.set_xalign(0);
    // A long name is cut at its end, so that it cannot widen the row.
    _target.set_ellipsize(Pango::ELLIPSIZE_END);
    _target.get_style_context()->add_class("body-large");
    _times.set_halign(Gtk::ALIGN_START);
    _times.setText(times);
    _text.pack_start(_span, false, false);
    _text.pack_start(_target, false, false);
    _text.pack_start(_times, false, false);
    _row.pack_start(_text, true, true);
  }
  // Widgets are packed from the row's end inwards: the first one added stands outermost.
  void addAtEnd(Gtk::Widget& widget) { _row.pack_end(widget, false, false); }
  // Under the times: what else a person should know of it.
  void addBelow(Gtk::Widget& widget) { _text.pack_start(widget, false, false); }
  LiveText& times() { return _times; }
  Gtk::Widget& widget() override { return _row; }

 private:
  Gtk::Box _row{Gtk::ORIENTATION_HORIZONTAL, 10};
  Gtk::Box _text{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label _span;
  Gtk::Label _target;
  LiveText _times;
};

// A stored session with its ⋮ button; the menu it opens is the page's one,
// shared by every row, since a menu per row would cost a window each.
class StoredRow final : public View {
 public:
  // _span is declared before _row because the row is built from it; the button's accessible name
  // uses it again. The click handler holds `this`, so a row must stay at one address, which the
  // page ensures by keeping it behind a unique_ptr.
  StoredRow(const HistoryEntry& entry, const AppLocalizations& texts,
            std::function<void(Gtk::Widget&)> openActions, std::function<void()> keepOnly)
      : _span(spanText(entry.session.startedAt, sessionEnd(entry.session))),
        _row(_span, targetText(entry),
             texts.activeAndIdle(formatHms(entry.session.active), formatHms(entry.session.idle)),
             texts),
        _actions(Icon::moreVertical, "") {
    // What it was for, under its times, when it says.
    if (!entry.session.words.note.empty() || !entry.session.words.tags.empty()) {
      _words.set_text(typedWords(entry.session.words));
      _words.set_xalign(0);
      _words.set_line_wrap(true);
      _words.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      _words.get_style_context()->add_class("body-medium");
      _row.addBelow(_words);
    }
    _actions.button().set_has_tooltip(false);
    _actions.setAccessibleName(texts.moreActions(_span));
    _actions.widget().set_valign(Gtk::ALIGN_CENTER);
    _actions.signal_clicked().connect(
        [this, openActions = std::move(openActions)] { openActions(_actions.widget()); });
    _row.addAtEnd(_actions.widget());
    // Without an overlap the note and the button are never packed, so they take no room in the
    // row.
    if (entry.overlapping.empty()) return;
    // Another device tracked at the same time: said, and settled in one click.
    std::string note;
    // One line for each overlapping session, naming its device; the break goes before every line
    // but the first.
    for (const auto& device : entry.overlappingDevices) {
      if (!note.empty()) note += "\n";
      note += texts.overlapsSessionTrackedOn(device);
    }
    _overlap.set_text(note);
    _overlap.set_xalign(0);
    _overlap.set_line_wrap(true);
    _overlap.get_style_context()->add_class("body-medium");
    _keep.set_label(texts.keepThisOneOnly());
    _keep.get_style_context()->add_class("primary-dark");
    _keep.set_halign(Gtk::ALIGN_START);
    _keep.signal_clicked().connect(std::move(keepOnly));
    _row.addBelow(_overlap);
    _row.addBelow(_keep);
  }
  Gtk::Widget& widget() override { return _row.widget(); }

 private:
  std::string _span;
  SessionRow _row;
  IconButton _actions;
  Gtk::Label _words;
  Gtk::Label _overlap;
  Gtk::Button _keep;
};

// The open session: live, marked as running, with the corrections a
// forgotten start or a wrong target call for.
class RunningRow final : public View {
 public:
  // The span has a start and a dash but no end yet. The times begin empty and are written by
  // showLive(), through the pointer the page takes from times().
  RunningRow(LocalDateTime since, const std::string& target, const AppLocalizations& texts,
             std::function<void(Gtk::Widget&)> openActions)
      : _row(timeField(since) + " –", target, "", texts), _actions(Icon::moreVertical, "") {
    _mark.set_text(texts.runningNow());
    _mark.get_style_context()->add_class("status-running");
    _mark.get_style_context()->add_class("label-large");
    _mark.set_valign(Gtk::ALIGN_CENTER);
    _actions.button().set_has_tooltip(false);
    _actions.setAccessibleName(texts.runningSessionActions());
    _actions.widget().set_valign(Gtk::ALIGN_CENTER);
    _actions.signal_clicked().connect(
        [this, openActions = std::move(openActions)] { openActions(_actions.widget()); });
    // Added before the mark, so the ⋮ button is outermost and the mark stands beside it.
    _row.addAtEnd(_actions.widget());
    _row.addAtEnd(_mark);
  }
  LiveText& times() { return _row.times(); }
  Gtk::Widget& widget() override { return _row.widget(); }

 private:
  SessionRow _row;
  Gtk::Label _mark;
  IconButton _actions;
};

// Names the tracked project and task from the lists of active ones. Without a project the result
// is empty, which the row shows as having no project. The lists are read apart from the entries,
// so a name may be missing at first; the page rebuilds its rows when they arrive.
std::string openTarget(const HistoryController& controller) {
  const auto& tracking = controller.tracking();
  const auto projectId = tracking.currentProjectId().get();
  if (!projectId) return {};
  std::string name;
  for (const auto& p : controller.projects().get()) {
    if (p.id == projectId) name = p.name;
  }
  for (const auto& t : controller.tasks().get()) {
    // Both ids are optional, and two absent ones compare equal: without the first test, a task
    // lacking an id would match whenever no task is tracked.
    if (t.id && t.id == tracking.currentTaskId().get()) name += " / " + t.name;
  }
  return name;
}

// Coroutines take what they use as parameters: a lambda's captures would be
// gone once the lambda that started them returned.
async::Task<std::optional<std::string>> saveAndExplain(
    std::shared_ptr<HistoryController> controller, std::optional<std::int64_t> editedId,
    AppLocalizations texts, SessionDraft draft) {
  const auto refusal = co_await controller->save(editedId, draft);
  // An empty result means the draft was stored; a text is the reason why it was not.
  if (!refusal) co_return std::nullopt;
  switch (refusal->problem) {
    case EditProblem::endNotAfterStart:
      co_return texts.endNotAfterStart();
    case EditProblem::endsInFuture:
      co_return texts.endsInFuture();
    case EditProblem::overlapsOpen:
      co_return texts.overlapsOpenSession();
    case EditProblem::words:
      co_return wordsProblemText(refusal->wordsProblem.value_or(WordsProblem::notText), texts);
    case EditProblem::overlapsStored:
      break;
  }
  // Reached for an overlap with a stored session alone. `clash` must be set in that case, as it is
  // read without a test.
  const auto& clash = *refusal->clash;
  std::string target;
  // The clashing session can be on a day that is not listed, when the draft was given another
  // date. Its target then stays empty, and the message still has its span.
  for (const auto& e : controller->entries().get()) {
    if (e.session.id == clash.id) target = targetText(e);
  }
  co_return texts.overlapsSession(spanText(clash.startedAt, sessionEnd(clash)), target);
}

async::Task<void> removeWithUndo(std::shared_ptr<HistoryController> controller,
                                 HistoryPage::ShowMessage show, std::string deleted,
                                 std::string undo, std::int64_t id) {
  auto removed = co_await controller->remove(id);
  // No message when nothing was deleted, or when the page was given no way to show one.
  if (!removed || !show) co_return;
  // The action owns the controller and the deleted session, so the undo does not depend on the
  // page or on its list, which has been reloaded by then. It is offered for five seconds.
  show(deleted, MessageAction{undo,
                              [controller, session = *removed] {
                                async::startWithoutWaiting(controller->undoRemove(session),
                                                           "undoing a deletion");
                              },
                              std::chrono::seconds(5)});
}

async::Task<void> keepWithUndo(std::shared_ptr<HistoryController> controller,
                               HistoryPage::ShowMessage show, std::string deleted, std::string undo,
                               std::int64_t id) {
  auto removed = co_await controller->keepOnly(id);
  if (removed.empty() || !show) co_return;
  // The deleted sessions move into the action as one list, so a single undo puts all of them back.
  show(deleted, MessageAction{undo,
                              [controller, sessions = std::move(removed)] {
                                async::startWithoutWaiting(controller->undoRemoveAll(sessions),
                                                           "undoing a deletion");
                              },
                              std::chrono::seconds(5)});
}

async::Task<void> moveStartAndExplain(std::shared_ptr<HistoryController> controller,
                                      LocalDateTime start, LocalDateTime since,
                                      AppLocalizations texts, HistoryPage::ShowMessage show) {
  // Checked before the dialog closed; a stop or a sync meanwhile may still
  // refuse it, and the person hears why.
  const auto refusal = co_await controller->moveOpenStart(start);
  // `since` was read before the dialog opened, so the text speaks of the start the person saw
  // there. There is nothing to undo, hence no action.
  if (refusal && show) show(earlierStartRefusalText(*refusal, since, texts), std::nullopt);
}

async::Task<void> switchAndForget(std::shared_ptr<HistoryController> controller,
                                  TargetChoice choice) {
  // The result is not used: when the target has been switched, the controller starts the reload
  // itself.
  co_await controller->switchOpenTarget(choice.projectId, choice.taskId);
}

}  // namespace

HistoryPage::HistoryPage(std::shared_ptr<HistoryController> controller,
                         const AppLocalizations& texts, std::function<void()> onBack,
                         ShowMessage showMessage)
    : _controller(std::move(controller)),
      _texts(texts),
      _showMessage(std::move(showMessage)),
      _top(texts.historyTitle(), texts.back(), std::move(onBack)),
      _add(Icon::add, texts.addSession()),
      _previous(Icon::back, texts.previousDay()),
      _dayPicker(
          texts,
          [this](LocalDateTime day) {
            // Closed first, so the calendar is out of the way when the day changes. Any time
            // within the day will do for showDay(), which goes back to its midnight.
            _dayPopover.popdown();
            _controller->showDay(day);
          },
          [this](LocalDateTime month) { markDaysWithSessions(month); }),
      _next(Icon::chevronRight, texts.nextDay()),
      _empty(texts.noSessionsThatDay()) {
  _root.get_style_context()->add_class("vimo-root");
  auto* column = screenColumn(560, 14);
  _top.addAtEnd(_add.widget());
  // Over the title, not over the next day's arrow under it.
  _add.hintAside();
  // No entry: the dialog then proposes a new session.
  _add.signal_clicked().connect([this] { openDialog(std::nullopt); });

  _dayLabel.get_style_context()->add_class("title-medium");
  _dayButton.add(_dayLabel);
  _dayButton.set_relief(Gtk::RELIEF_NONE);
  _dayButton.set_hexpand(true);
  _dayButton.set_tooltip_text(texts.pickADay());
  _dayButton.set_popover(_dayPopover);
  _dayPopover.add(_dayPicker.widget());
  // The signal comes on opening and on closing alike. Opening alone resets the calendar to the day
  // shown, whatever month it was left on.
  _dayButton.signal_toggled().connect([this] {
    if (_dayButton.get_active())
      _dayPicker.showMonthOf(_controller->day().get(), _controller->now());
  });
  _previous.signal_clicked().connect([this] { _controller->previousDay(); });
  _next.signal_clicked().connect([this] { _controller->nextDay(); });
  _nav.pack_start(_previous.widget(), false, false);
  _nav.pack_start(_dayButton, true, true);
  _nav.pack_start(_next.widget(), false, false);

  _empty.get_style_context()->add_class("body-large");
  _empty.set_valign(Gtk::ALIGN_START);
  _empty.set_margin_top(32);
  scrollingColumn(_scroller, 560, _list)->set_margin_top(14);
  // The three names given to the pages of _body are the keys by which showResults() and
  // showEntries() switch between them, so they must be changed together.
  _body.add(_scroller, "list");
  scrollingColumn(_resultsScroller, 560, _results)->set_margin_top(14);
  _body.add(_resultsScroller, "results");
  _search.set_placeholder_text(texts.searchSessions());
  _search.get_accessible()->set_name(texts.searchSessions());
  _search.signal_search_changed().connect([this] { search(); });
  _body.add(_empty, "empty");
  _total.set_halign(Gtk::ALIGN_END);
  // Not attached to a row: a menu of its own is listed by screen readers.
  auto* edit = Gtk::manage(new Gtk::MenuItem(texts.editEntry()));
  // _actionsFor is the entry whose ⋮ button last opened this shared menu; the row's handler sets
  // it just before the menu appears.
  edit->signal_activate().connect([this] {
    if (_actionsFor) openDialog(*_actionsFor);
  });
  auto* remove = Gtk::manage(new Gtk::MenuItem(texts.deleteEntry()));
  remove->signal_activate().connect([this] {
    // `this->` is needed: the menu item called `remove` hides the method here.
    if (_actionsFor) this->remove(*_actionsFor);
  });
  _rowActions.append(*edit);
  _rowActions.append(*remove);
  _rowActions.show_all();
  auto* earlier = Gtk::manage(new Gtk::MenuItem(texts.startedEarlierEntry()));
  earlier->signal_activate().connect([this] { startedEarlier(); });
  auto* switchTarget = Gtk::manage(new Gtk::MenuItem(texts.switchTargetEntry()));
  // Here too the local menu item hides the method of the same name.
  switchTarget->signal_activate().connect([this] { this->switchTarget(); });
  _runningActions.append(*earlier);
  _runningActions.append(*switchTarget);
  _runningActions.show_all();

  column->pack_start(_top.widget(), false, false);
  column->pack_start(_nav, false, false);
  column->pack_start(_search, false, false);
  auto* foot = constrainedColumn(560);
  foot->set_margin_start(16);
  foot->set_margin_end(16);
  foot->set_margin_top(14);
  foot->set_margin_bottom(16);
  foot->pack_start(_total, false, false);
  _root.pack_start(*column, false, false);
  _root.pack_start(_body, true, true);
  _root.pack_start(*foot, false, false);

  auto& tracking = _controller->tracking();
  // The day is set before its entries are read, so the label changes at once and the old rows stay
  // until the new list arrives.
  _subscriptions.push_back(_controller->day().subscribe([this](LocalDateTime) { showDay(); }));
  _subscriptions.push_back(
      _controller->entries().subscribe([this](const auto&) { showEntries(); }));
  _subscriptions.push_back(tracking.elapsed().subscribe([this](Duration) { showLive(); }));
  // The running row names its project and task, which may arrive after the
  // entries.
  const auto rebuild = [this](const auto&) { showEntries(); };
  _subscriptions.push_back(_controller->projects().subscribe(rebuild));
  _subscriptions.push_back(_controller->tasks().subscribe(rebuild));
  // A switch of target closes the open session and opens another (the target
  // changes only in between); the list read meanwhile may already hold the
  // stored part, so the open row follows the status: rebuilt when a session
  // opens or closes, not at every pause and resume.
  _subscriptions.push_back(tracking.status().subscribe([this](TrackingStatus status) {
    // Rebuilds when the row and the status disagree: stopped with a running row (true == true), or
    // not stopped without one (false == false). A pause while the row stands gives false == true,
    // and nothing is done.
    if ((status == TrackingStatus::stopped) == (_runningTimes != nullptr)) showEntries();
  }));
  // Its target switched while it runs: the row names the new one.
  const auto renamed = [this](const auto&) {
    if (_runningTimes != nullptr) showEntries();
  };
  _subscriptions.push_back(tracking.currentProjectId().subscribe(renamed));
  _subscriptions.push_back(tracking.currentTaskId().subscribe(renamed));
  // Comes before the first fill, since a Gtk::Stack switches to a child only if that child is
  // visible. The two calls after it draw what the controller holds at this moment.
  _root.show_all();
  showDay();
  showEntries();
}

void HistoryPage::showDay() {
  _dayLabel.set_text(
      DateFormatter::pattern(_controller->day().get(), "EEEE d MMMM y", _texts.localeName()));
  // On today there is no later day to go to, so the arrow is greyed out.
  _next.button().set_sensitive(_controller->canGoNext());
}

void HistoryPage::search() {
  const std::string typed = _search.get_text();
  // Counted before the test for an empty query, so that clearing the field also outdates a search
  // still being read. Typing "re" and then "rep" gives 1 and 2: should the answer to 1 come last,
  // it is dropped.
  const auto mine = ++_searches;
  if (readQuery(typed).empty()) {
    showEntries();
    return;
  }
  auto found = _controller->search(typed);
  found.onDone([this, found, mine, alive = std::weak_ptr<bool>(_alive)] {
    // The page may be gone when the read ends. `alive` is tested first because _searches is itself
    // a member of the page.
    if (alive.expired() || mine != _searches) return;
    try {
      showResults(found.result());
    } catch (const std::exception& e) {
      // A failure goes to the log and must not leave the callback, where no caller of this page
      // could handle it.
      g_printerr("vimo: the search could not be made: %s\n", e.what());
    }
  });
}

void HistoryPage::showResults(const SearchResult& result) {
  // The buttons are owned by _resultRows, not by the box, so they are taken out of it before they
  // are destroyed.
  for (auto& row : _resultRows) _results.remove(*row);
  _resultRows.clear();
  for (const auto& entry : result.entries) {
    // Its day, its times, what it was for; a click opens that day.
    auto button = std::make_unique<Gtk::Button>();
    button->set_relief(Gtk::RELIEF_NONE);
    button->get_style_context()->add_class("project-card");
    auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
    const auto day =
        DateFormatter::pattern(entry.session.startedAt, "EEEE d MMMM y", _texts.localeName());
    // Three lines with their styles, in reading order: day and span, target, words. A session
    // without words gets no third label.
    for (const auto& [text, style] :
         {std::pair{day + " · " + spanText(entry.session.startedAt, sessionEnd(entry.session)),
                    "title-medium"},
          std::pair{targetText(entry).empty() ? _texts.noProject() : targetText(entry),
                    "body-large"},
          std::pair{typedWords(entry.session.words), "body-medium"}}) {
      if (text.empty()) continue;
      auto* label = Gtk::manage(new Gtk::Label(text));
      label->set_xalign(0);
      label->set_line_wrap(true);
      label->set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
      label->get_style_context()->add_class(style);
      box->pack_start(*label, false, false);
    }
    button->add(*box);
    button->signal_clicked().connect([this, at = entry.session.startedAt] {
      // Cleared before the day is changed: showEntries() returns early while the field holds a
      // query, and the day's list would not be built.
      _search.set_text("");
      _controller->showDay(at);
    });
    _results.pack_start(*button, false, false);
    button->show_all();
    _resultRows.push_back(std::move(button));
  }
  _body.set_visible_child(result.count == 0 ? "empty" : "results");
  // One label serves both an empty search and an empty day, so its text is set for each;
  // showEntries() puts the day's text back.
  _empty.set_text(result.count == 0 ? _texts.noSessionMatches() : _texts.noSessionsThatDay());
  _total.setText(_texts.searchTotal(static_cast<long long>(result.count), formatHms(result.total)),
                 false);
}

void HistoryPage::markDaysWithSessions(LocalDateTime month) {
  auto read = _controller->daysWithSessions(month);
  read.onDone([this, read, month, alive = std::weak_ptr<bool>(_alive)] {
    // The read may end after the page is destroyed, and `this` must not be used then.
    if (alive.expired()) return;
    try {
      // The month goes along with its days, so that an answer arriving after the person turned to
      // another month can be told apart and ignored.
      _dayPicker.markDays(month, read.result());
    } catch (const std::exception& e) {
      g_printerr("vimo: the days with sessions could not be read: %s\n", e.what());
    }
  });
}

void HistoryPage::showEntries() {
  // While a search is shown, the day waits behind it.
  if (!readQuery(std::string(_search.get_text())).empty()) return;
  _empty.set_text(_texts.noSessionsThatDay());
  // A fill still under way has to stop before the rows are cleared, or it would run beside the one
  // started below.
  _moreRows.disconnect();
  // Each row's widget leaves the list while its row object still exists; clearing _rows then
  // destroys both.
  for (auto& row : _rows) _list.remove(row->widget());
  _rows.clear();
  // It pointed into a row that is now destroyed. It must be null before showLive() runs below,
  // which would otherwise write through it.
  _runningTimes = nullptr;
  _runningSince.reset();
  // A copy, so that the later batches build from one unchanging list. When the controller's list
  // changes, this method runs again and the fill starts over.
  _shown = _controller->entries().get();
  _built = 0;
  // With no running row yet, this writes the total alone, so the sum is right before the last
  // batch is built.
  showLive();
  // The open session is not among the stored entries, so a day that has nothing else still shows
  // the list.
  const bool any = !_shown.empty() || _controller->showsOpenSession();
  _body.set_visible_child(any ? "list" : "empty");
  // A screenful at once, the rest a batch per idle moment: GTK 3 styles and
  // lays out each widget, and a busy day of 200 rows would hold the screen
  // back for a fifth of a second.
  if (addRows(kFirstRows)) return;
  // An idle handler is called again for as long as it returns true, whereas addRows() returns true
  // when it has finished: hence the negation.
  _moreRows = Glib::signal_idle().connect([this] { return !addRows(kRowsPerBatch); });
}

// Builds up to `count` more rows from where the last call stopped. Returns true once the whole
// list stands, the running row included, and false while entries remain.
bool HistoryPage::addRows(std::size_t count) {
  // With 45 entries, 40 of them built and a `count` of 10, the batch ends at 45 and not at 50.
  const auto end = std::min(_shown.size(), _built + count);
  for (; _built < end; ++_built) {
    const auto& entry = _shown[_built];
    // The handlers capture the entry by value: _shown is replaced at the next rebuild, and a
    // reference into it would dangle.
    auto row = std::make_unique<StoredRow>(
        entry, _texts,
        [this, entry](Gtk::Widget& button) {
          _actionsFor = entry;
          _rowActions.popup_at_widget(&button, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST,
                                      nullptr);
        },
        [this, entry] { keepOnly(entry); });
    _list.pack_start(row->widget(), false, false);
    row->widget().show_all();
    _rows.push_back(std::move(row));
  }
  // The running row waits for the batch that finishes the stored ones; with an empty list that is
  // the first call.
  if (_built < _shown.size()) return false;
  // The open session started after every stored one: it comes last.
  if (_controller->showsOpenSession()) {
    auto row = std::make_unique<RunningRow>(
        *_controller->tracking().openSince(), openTarget(*_controller), _texts,
        [this](Gtk::Widget& button) {
          _runningActions.popup_at_widget(&button, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST,
                                          nullptr);
        });
    // Valid for as long as the row is in _rows: the unique_ptr keeps the row at its address even
    // when the vector grows.
    _runningTimes = &row->times();
    // Remembered so that showLive() can tell when the start has moved since this row was made.
    _runningSince = _controller->tracking().openSince();
    _list.pack_start(row->widget(), false, false);
    row->widget().show_all();
    _rows.push_back(std::move(row));
  }
  // Writes the new row's times at once instead of leaving them empty until the next tick.
  showLive();
  return true;
}

void HistoryPage::showLive() {
  auto& tracking = _controller->tracking();
  // Its start moved back (here, or from the command line): the row says so.
  if (_runningTimes != nullptr && tracking.openSince() != _runningSince) {
    showEntries();
    return;
  }
  // Null when the open session is not on the day shown, or while its row still waits for the last
  // batch; the total is written all the same.
  if (_runningTimes != nullptr) {
    _runningTimes->setText(
        _texts.activeAndIdle(formatHms(tracking.elapsed().get()), formatHms(tracking.idle().get())),
        true);
  }
  // The last argument is true only if the open session is part of this day's total and is running,
  // not paused.
  _total.setText(
      _texts.dayTotal(formatHms(_controller->dayTotal())),
      _controller->showsOpenSession() && tracking.status().get() == TrackingStatus::running);
}

void HistoryPage::openDialog(std::optional<HistoryEntry> entry) {
  SessionDialogSetup setup;
  setup.projects = _controller->projects().get();
  setup.tasks = _controller->tasks().get();
  // Stays empty for a new session, and is passed to the save as it is.
  std::optional<std::int64_t> editedId;
  if (entry) {
    editedId = entry->session.id;
    setup.title = _texts.editSessionTitle();
    setup.initial = {entry->session.startedAt, sessionEnd(entry->session), entry->session.projectId,
                     entry->session.taskId, entry->session.words};
    // An archived target stays offered for the session that has it.
    const auto& s = entry->session;
    if (s.projectId && std::none_of(setup.projects.begin(), setup.projects.end(),
                                    [&](const Project& p) { return p.id == s.projectId; })) {
      // The name comes from the entry itself, since the list of active projects does not have it.
      setup.projects.push_back({s.projectId, entry->project, std::nullopt, true});
    }
    // A task belongs to a project, whose id it has to carry here, so it is added only when the
    // session has both.
    if (s.projectId && s.taskId &&
        std::none_of(setup.tasks.begin(), setup.tasks.end(),
                     [&](const Task& t) { return t.id == s.taskId; })) {
      setup.tasks.push_back({s.taskId, *s.projectId, entry->task, true});
    }
  } else {
    // A new session: the latest free hour before now (or before the open
    // session) on today, before 18:00 on a past day, so that saving the
    // proposal as it stands is accepted.
    const auto now = _controller->now();
    const auto dayStart = _controller->day().get().startOfDay();
    const auto dayEnd = _controller->day().get().addDays(1).startOfDay();
    // For 3 May seen on 4 May at 09:00, the day ended at 00:00, so the limit is 18:00 on 3 May.
    // For today at 14:20 the day has not ended, and the limit is the open session's start, or
    // 14:20 when none is open.
    const auto end = dayEnd <= now ? _controller->day().get() + std::chrono::hours(18)
                                   : _controller->tracking().openSince().value_or(now);
    std::vector<WorkSession> stored;
    for (const auto& listed : _controller->entries().get()) {
      if (listed.session.id) stored.push_back(listed.session);
    }
    // Asks for one hour, clear of the stored sessions listed, between the day's midnight and that
    // limit.
    const auto proposed = proposeFreeSpan(stored, dayStart, end, std::chrono::hours(1));
    setup.title = _texts.addSession();
    setup.initial = {proposed.start, proposed.end, std::nullopt, std::nullopt};
  }
  auto controller = _controller;
  // Holds the controller and a copy of the texts instead of `this`, so that saving does not depend
  // on the page still being there.
  auto submit = [controller, editedId, texts = _texts](SessionDraft draft) {
    return saveAndExplain(controller, editedId, texts, draft);
  };
  async::startWithoutWaiting(showSessionDialog(windowOf(_root), _texts, setup, submit),
                             "the session dialog");
}

void HistoryPage::startedEarlier() {
  const auto since = _controller->tracking().openSince();
  // The session may have been stopped while its menu was open; then there is no start to move.
  if (!since) return;
  auto controller = _controller;
  // Only a time is typed, and it is read on the date the session started: for one begun on 4 May
  // at 09:30, 08:45 means 4 May at 08:45. The same function serves the check and the action, so
  // both understand the text alike.
  const auto read = [since = *since](const std::string& text) {
    return parseDateTime(dateField(since), text, since);
  };
  SingleFieldOptions options;
  options.initial = timeField(*since);
  // Returning nothing accepts the text. A time that cannot be read is refused first, because the
  // check after it needs a value.
  options.refusal = [controller, read, since = *since,
                     texts = _texts](const std::string& text) -> std::optional<std::string> {
    const auto start = read(text);
    if (!start) return texts.badTime();
    if (const auto why = controller->earlierStartRefusal(*start))
      return earlierStartRefusalText(*why, since, texts);
    return std::nullopt;
  };
  auto action = [controller, read, since = *since, texts = _texts,
                 show = _showMessage](std::string text) {
    // Reads the text again without a test, relying on the refusal above having accepted that same
    // text.
    return moveStartAndExplain(controller, *read(text), since, texts, show);
  };
  async::startWithoutWaiting(
      showSingleFieldDialog(
          windowOf(_root),
          {_texts.startedEarlierTitle(), _texts.startedAtHint(), _texts.save(), _texts.cancel()},
          action, std::move(options)),
      "moving the running session's start");
}

void HistoryPage::switchTarget() {
  // As in startedEarlier(): with no open session left there is no target to switch.
  if (!_controller->tracking().openSince()) return;
  auto controller = _controller;
  // The target as it is now, handed to the dialog along with the active projects and tasks.
  const TargetChoice current{controller->tracking().currentProjectId().get(),
                             controller->tracking().currentTaskId().get()};
  async::startWithoutWaiting(
      showTargetDialog(
          windowOf(_root), _texts, controller->projects().get(), controller->tasks().get(), current,
          [controller](TargetChoice choice) { return switchAndForget(controller, choice); }),
      "switching the running session's target");
}

void HistoryPage::keepOnly(const HistoryEntry& entry) {
  // A session is deleted and found by its id, so an entry without one has nothing to act on.
  if (!entry.session.id) return;
  async::startWithoutWaiting(keepWithUndo(_controller, _showMessage, _texts.sessionDeleted(),
                                          _texts.undo(), *entry.session.id),
                             "keeping one of two overlapping sessions");
}

void HistoryPage::remove(const HistoryEntry& entry) {
  if (!entry.session.id) return;
  // The texts are handed over now, so the coroutine can word its message without coming back to
  // the page.
  async::startWithoutWaiting(removeWithUndo(_controller, _showMessage, _texts.sessionDeleted(),
                                            _texts.undo(), *entry.session.id),
                             "deleting a session");
}

}  // namespace vimo
