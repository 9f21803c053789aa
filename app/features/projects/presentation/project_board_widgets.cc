/*
 * Builds the board as nested views, a list of project cards that hold task rows, and runs the
 * dialogs and undoable actions behind their menus. A change of projects or tasks reaches
 * ProjectBoardList::rebuild, which throws the cards away and makes new ones, whereas times and
 * play buttons watch the tracking controller and update in place. Archiving and deleting run as
 * coroutines with their own copies of the board pointer and the target, so they can go on after a
 * rebuild has destroyed the row they came from. Whether a card is open is kept in the list,
 * outside the cards.
 */
#include "app/features/projects/presentation/project_board_widgets.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include <optional>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/choice_dialog.h"
#include "app/core/components/damaged_children.h"
#include "app/core/components/live_text.h"
#include "app/core/components/more_menu.h"
#include "app/core/components/single_field_dialog.h"
#include "app/core/components/window_of.h"
#include "app/core/l10n/name_order.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/format_hms.h"
#include "app/features/projects/presentation/archived_section.h"
#include "app/features/reports/presentation/rate_dialog.h"

namespace vimo {
namespace {

// Deletes at once and offers Undo for five seconds, as History does.
async::Task<void> offerUndo(std::shared_ptr<ProjectBoardController> board,
                            async::Task<DeletedTarget> deletion, ShowMessage show,
                            std::string message, std::string undo) {
  auto deleted = co_await deletion;
  // Nothing was taken away, or there is nowhere to show a message: no Undo is offered, though a
  // deletion already made stands.
  if (deleted.empty() || !show) co_return;
  show(message, MessageAction{undo,
                              [board, deleted] {
                                // The message holds the board and the deleted data by copy, so
                                // Undo still works once the row that asked for the deletion is
                                // gone.
                                async::startWithoutWaiting(board->undoDelete(deleted),
                                                           "undoing a deletion");
                              },
                              std::chrono::seconds(5)});
}

std::string nameProblemText(const AppLocalizations& texts, NameProblem problem,
                            const std::string& name, bool task) {
  // Any problem other than an empty name is worded as a name already taken. The name arrives as
  // typed, so it is trimmed before it is quoted.
  if (problem == NameProblem::empty) return texts.nameNeeded();
  return task ? texts.taskNameTaken(trimmed(name)) : texts.projectNameTaken(trimmed(name));
}

// Why a project's name cannot be taken, for the dialog to say; `except`: the
// one being renamed.
SingleFieldOptions projectNameChecks(std::shared_ptr<ProjectBoardController> board,
                                     const AppLocalizations& texts, std::string initial,
                                     std::optional<std::int64_t> except) {
  // The check returns the text to show, or nothing when the name may be used. It captures `texts`
  // by copy and the board by shared pointer, so it does not lean on the caller's variables.
  return {std::move(initial),
          [board, texts, except](const std::string& name) -> std::optional<std::string> {
            if (const auto problem = board->projectNameProblem(name, except))
              return nameProblemText(texts, *problem, name, false);
            return std::nullopt;
          }};
}

// The same for a task. The project's id goes along because a task's name is compared within its
// own project.
SingleFieldOptions taskNameChecks(std::shared_ptr<ProjectBoardController> board,
                                  const AppLocalizations& texts, std::int64_t projectId,
                                  std::string initial, std::optional<std::int64_t> except) {
  return {std::move(initial),
          [board, texts, projectId, except](const std::string& name) -> std::optional<std::string> {
            if (const auto problem = board->taskNameProblem(projectId, name, except))
              return nameProblemText(texts, *problem, name, true);
            return std::nullopt;
          }};
}

async::Task<void> renameProjectTo(std::shared_ptr<ProjectBoardController> board,
                                  std::int64_t projectId, std::string name) {
  // The NameProblem that renameProject returns is dropped here, which makes this a Task<void> like
  // the create actions the same dialog takes. The dialog puts its question about the name through
  // projectNameChecks.
  co_await board->renameProject(projectId, std::move(name));
}

async::Task<void> renameTaskTo(std::shared_ptr<ProjectBoardController> board, Task task,
                               std::string name) {
  co_await board->renameTask(std::move(task), std::move(name));
}

// The project or the task a card's menu acts on.
struct MenuTarget {
  // One of the two must be set: id() and name() read the project without a test whenever there is
  // no task. The card menus pass {project, nullopt}, the row menus {nullopt, task}.
  std::optional<Project> project;
  std::optional<Task> task;

  [[nodiscard]] bool isTask() const { return task.has_value(); }
  // May itself be empty, for a project or task that has no id; callers test it before they act.
  [[nodiscard]] std::optional<std::int64_t> id() const { return isTask() ? task->id : project->id; }
  [[nodiscard]] const std::string& name() const { return isTask() ? task->name : project->name; }
  // Tracked now: neither archived nor deleted until stopped, which `show`
  // says with `stopFirst`.
  [[nodiscard]] bool refusedWhileTracked(const ProjectBoardController& board,
                                         const ShowMessage& show,
                                         const std::string& stopFirst) const {
    const auto target = id();
    // A target without an id cannot be the tracked one, so it is not refused here; archiveWithUndo
    // and deleteAsked have turned it away before they ask.
    if (!target || !(isTask() ? board.tracksTask(*target) : board.tracksProject(*target)))
      return false;
    // Without a way to show messages the action is still refused, only silently.
    if (show) show(stopFirst, std::nullopt);
    return true;
  }
};

async::Task<void> setArchived(std::shared_ptr<ProjectBoardController> board, MenuTarget target,
                              bool archived) {
  // Needs a target with an id. archiveWithUndo makes sure of it before the first call, and its
  // Undo reuses the same target.
  const auto id = *target.id();
  co_await (target.isTask() ? board->setTaskArchived(id, archived)
                            : board->setProjectArchived(id, archived));
}

// Off the board, with Undo.
async::Task<void> archiveWithUndo(std::shared_ptr<ProjectBoardController> board,
                                  AppLocalizations texts, ShowMessage show, MenuTarget target) {
  if (!target.id()) co_return;
  if (target.refusedWhileTracked(*board, show, texts.stopBeforeArchiving(target.name()))) co_return;
  // Written before the message is shown, so Undo cannot be pressed ahead of the change it
  // reverses.
  co_await setArchived(board, target, true);
  if (!show) co_return;
  show(target.isTask() ? texts.taskArchived(target.name()) : texts.projectArchived(target.name()),
       MessageAction{texts.undo(),
                     [board, target] {
                       // Undo is the same call with `false`; the copied target keeps the id and
                       // the kind, project or task.
                       async::startWithoutWaiting(setArchived(board, target, false), "unarchiving");
                     },
                     std::chrono::seconds(5)});
}

// A long name takes a second line before it is cut; one cut even so is said
// whole by its tooltip, and one shown whole has none.
void tooltipWhenCut(Gtk::Label& label) {
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  // GTK applies the line limit only to a label that both wraps and ellipsizes, so the caller has
  // to set the ellipsize mode as well.
  label.set_lines(2);
  // Whether the text is cut depends on the width the label is given, so it is asked after each
  // allocation and not once at construction.
  label.signal_size_allocate().connect([&label](Gtk::Allocation&) {
    const bool cut = label.get_layout()->is_ellipsized();
    // The tooltip is touched only when the answer flips, not at every allocation.
    if (cut != label.get_has_tooltip()) label.set_tooltip_text(cut ? label.get_text() : "");
  });
}

// Results by which askChoice tells the two buttons apart; cancelling gives no value at all.
constexpr int kArchiveInstead = 1;
constexpr int kDeleteAnyway = 2;

// With sessions that name it, asked first, archiving offered instead;
// otherwise at once, with Undo.
async::Task<void> deleteAsked(std::shared_ptr<ProjectBoardController> board, Gtk::Window* window,
                              AppLocalizations texts, ShowMessage show, MenuTarget target) {
  const auto id = target.id();
  if (!id) co_return;
  const auto& name = target.name();
  // Asked before the sessions are counted, so a tracked target never gets as far as the dialog.
  if (target.refusedWhileTracked(*board, show, texts.stopBeforeDeleting(name))) co_return;
  const auto sessions =
      co_await (target.isTask() ? board->taskSessions(*id) : board->projectSessions(*id));
  // With 0 sessions the dialog is skipped and the deletion starts at once; with 3, say, the user
  // first chooses between archiving, deleting and cancelling.
  if (sessions > 0) {
    const auto choice = co_await askChoice(window, texts.deleteTitle(name),
                                           texts.deleteWithSessions(name, sessions), texts.cancel(),
                                           {{texts.archiveInstead(), kArchiveInstead, false},
                                            {texts.deleteEntry(), kDeleteAnyway, true}});
    if (!choice) co_return;
    if (*choice == kArchiveInstead) {
      // Goes through the tracking check a second time, which matters because a timer may have been
      // started while the dialog was open.
      co_await archiveWithUndo(board, texts, show, target);
      co_return;
    }
  }
  // Reached with no sessions or after kDeleteAnyway. The ternary evaluates one branch alone, so
  // just one deletion is created and the empty optional is not read.
  co_await offerUndo(
      board,
      target.isTask() ? board->deleteTask(*target.task) : board->deleteProject(*target.project),
      show, target.isTask() ? texts.taskDeleted() : texts.projectDeleted(), texts.undo());
}

// Today's time: the saved base, plus the running session's active time while live.
class ElapsedText final : public View {
 public:
  // `live` says whether the running session counts towards this text and `base` gives the saved
  // time; both are asked again at each update. The board is held by reference through the
  // subscriptions' sources and must outlive the view.
  ElapsedText(ProjectBoardController& board, std::function<bool()> live,
              std::function<Duration()> base, const char* style)
      : _text(style, text_features::tabular), _live(std::move(live)), _base(std::move(base)) {
    auto& tracking = board.tracking();
    auto update = [this, &tracking] {
      // With a saved base of 3600 s and 90 s elapsed, a live text shows 3690 s and an idle one
      // 3600 s.
      const bool live = _live();
      _text.setText(formatHms(_base() + (live ? tracking.elapsed().get() : Duration(0))),
                    live && tracking.status().get() == TrackingStatus::running);
      // Only when it changes: a class taken off and put back restyles the
      // text at the next frame, every second, for every time on the board.
      if (_shownLive == live) return;
      // Empty until the first update, so that one always goes on to set a style class, even for an
      // idle text.
      _shownLive = live;
      auto styles = _text.get_style_context();
      styles->remove_class(live ? "elapsed-idle" : "elapsed-live");
      styles->add_class(live ? "elapsed-live" : "elapsed-idle");
    };
    // Run once by hand so that text and class are right without waiting for a change.
    update();
    _subscriptions.push_back(tracking.status().subscribe([update](TrackingStatus) { update(); }));
    // Each second moves the tracked target's times alone.
    _subscriptions.push_back(tracking.elapsed().subscribe([this, update](Duration) {
      if (_live()) update();
    }));
    // Project and task are watched separately: moving from one task to another in the same project
    // leaves the project's id as it was.
    _subscriptions.push_back(
        tracking.currentProjectId().subscribe([update](std::optional<std::int64_t>) { update(); }));
    _subscriptions.push_back(
        tracking.currentTaskId().subscribe([update](std::optional<std::int64_t>) { update(); }));
    // Both totals are watched because `base` may read either one; this class does not know whether
    // it serves a card or a row.
    _subscriptions.push_back(board.todayByProject().subscribe([update](const auto&) { update(); }));
    _subscriptions.push_back(board.todayByTask().subscribe([update](const auto&) { update(); }));
  }
  Gtk::Widget& widget() override { return _text; }

 private:
  LiveText _text;
  std::function<bool()> _live;
  std::function<Duration()> _base;
  std::optional<bool> _shownLive;
  // Declared last and so destroyed first, before the text and the functions that the observers
  // use.
  std::vector<Subscription> _subscriptions;
};

// A 30 px circle: stop on green while active, play on white otherwise.
class PlayButton final : public View {
 public:
  // `active` decides the face of the button, `action` is what a click runs. `texts` is kept by
  // reference and must outlive the button; the name is copied.
  PlayButton(TrackingController& tracking, std::function<bool()> active,
             std::function<void()> action, const AppLocalizations& texts, std::string name)
      : _active(std::move(active)), _texts(texts), _name(std::move(name)) {
    _button.set_relief(Gtk::RELIEF_NONE);
    _button.get_style_context()->add_class("play-button");
    _circle.set_size_request(30, 30);
    _circle.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      // Reads the stored flag instead of asking `_active` again, so the drawing agrees with the
      // tooltip and the accessible name set in the same update.
      const bool on = _isActive;
      if (on) {
        cr->set_source_rgb(0x32 / 255.0, 0xD7 / 255.0, 0x4B / 255.0);
      } else {
        cr->set_source_rgb(1, 1, 1);
      }
      cr->arc(15, 15, 15, 0, 2 * M_PI);
      cr->fill();
      cr->set_source_rgb(0x0B / 255.0, 0x0B / 255.0, 0x0D / 255.0);
      if (on) {
        // From 10.5 to 19.5 both ways, which centres the 9 px square on the circle's middle at 15.
        cr->rectangle(10.5, 10.5, 9, 9);  // stop, in an 18 px icon box
      } else {
        // The triangle's corners average x = (12 + 21.5 + 12) / 3, about 15.2, so it looks centred
        // although its box lies to the right.
        cr->move_to(12, 9);
        cr->line_to(21.5, 15);
        cr->line_to(12, 21);
        cr->close_path();
      }
      cr->fill();
      // Ends the draw signal here, so GTK runs no further drawing for this area.
      return true;
    });
    _button.add(_circle);
    // A click runs the same action in both states; the button itself does not choose between
    // starting and stopping.
    _button.signal_clicked().connect(std::move(action));
    auto update = [this] {
      _isActive = _active();
      _button.set_tooltip_text(_isActive ? _texts.stop() : _texts.startTracking());
      // Every row has one: the name says which row's timer it is.
      _button.get_accessible()->set_name(_isActive ? _texts.stopTimerFor(_name)
                                                   : _texts.startTimerFor(_name));
      // GTK cannot know that the flag read by the draw handler has changed, so the redraw has to
      // be asked for.
      _circle.queue_draw();
    };
    update();
    // The elapsed time is left out: it changes every second and the button's face does not depend
    // on it.
    _subscriptions.push_back(tracking.status().subscribe([update](TrackingStatus) { update(); }));
    _subscriptions.push_back(
        tracking.currentProjectId().subscribe([update](std::optional<std::int64_t>) { update(); }));
    _subscriptions.push_back(
        tracking.currentTaskId().subscribe([update](std::optional<std::int64_t>) { update(); }));
  }
  Gtk::Widget& widget() override { return _button; }

 private:
  std::function<bool()> _active;
  const AppLocalizations& _texts;
  std::string _name;
  bool _isActive = false;
  Gtk::Button _button;
  Gtk::DrawingArea _circle;
  std::vector<Subscription> _subscriptions;
};

// One task's line within a card. Without an id it has neither time nor play button, but keeps its
// name and menu.
class TaskRow final : public View {
 public:
  TaskRow(const std::shared_ptr<ProjectBoardController>& board, const Task& task,
          const std::string& projectName, const AppLocalizations& texts, const ShowMessage& show)
      // A mark, not a control: it says whose task this is.
      : _arrow(Icon::subItem, texts.taskOf(projectName), 14) {
    drawOnlyDamagedChildren(_row);
    _name.set_text(task.name);
    _name.set_xalign(0);
    _name.set_hexpand(true);
    _name.set_ellipsize(Pango::ELLIPSIZE_END);
    tooltipWhenCut(_name);
    _name.get_style_context()->add_class("body-large");
    _row.pack_start(_arrow.widget(), false, false);
    _row.pack_start(_name, true, true);
    auto& tracking = board->tracking();
    if (task.id) {
      const auto projectId = task.projectId;
      const auto taskId = *task.id;
      // Shared by the time and the button, so a row whose time is running also shows stop. It
      // needs the exact pair of project and task.
      auto live = [&tracking, projectId, taskId] {
        return tracking.isTrackingTarget(projectId, taskId);
      };
      _time = std::make_unique<ElapsedText>(
          *board, live, [b = board.get(), taskId] { return b->taskToday(taskId); }, "body-medium");
      _play = std::make_unique<PlayButton>(
          tracking, live,
          [board, projectId, taskId] {
            async::startWithoutWaiting(board->playTask(projectId, taskId), "playing a task");
          },
          texts, task.name);
      _row.pack_start(_time->widget(), false, false);
      _row.pack_start(_play->widget(), false, false);
    }
    std::vector<MoreMenu::Entry> entries;
    // Needs both a rate book and an id, since the rate is stored against the id.
    if (board->rates() && task.id) {
      entries.push_back({texts.rateMenuEntry(), [this, board, task, projectName, &texts] {
                           // The window is looked up at the click, because the row is not yet
                           // inside one while it is being constructed.
                           async::startWithoutWaiting(
                               showRateDialog(windowOf(_row), texts,
                                              projectName + " / " + task.name,
                                              {RateTarget::Kind::task, *task.id}, board->rates()),
                               "setting a task's rate");
                         }});
    }
    // The dialog starts with the current name, and the task's own id is passed as the exception,
    // so that name does not count as taken by itself.
    entries.push_back(
        {texts.renameEntry(), [this, board, task, &texts] {
           async::startWithoutWaiting(
               showSingleFieldDialog(
                   windowOf(_row),
                   {texts.renameTaskTitle(), texts.taskNameHint(), texts.rename(), texts.cancel()},
                   [board, task](std::string name) {
                     return renameTaskTo(board, task, std::move(name));
                   },
                   taskNameChecks(board, texts, task.projectId, task.name, task.id)),
               "renaming a task");
         }});
    entries.push_back({texts.archiveEntry(), [board, task, show, &texts] {
                         async::startWithoutWaiting(
                             archiveWithUndo(board, texts, show, {std::nullopt, task}),
                             "archiving a task");
                       }});
    entries.push_back({texts.deleteEntry(), [this, board, task, show, &texts] {
                         async::startWithoutWaiting(
                             deleteAsked(board, windowOf(_row), texts, show, {std::nullopt, task}),
                             "deleting a task");
                       }});
    _menu = std::make_unique<MoreMenu>(texts.moreActions(task.name), std::move(entries));
    _row.pack_start(_menu->widget(), false, false);
  }
  Gtk::Widget& widget() override { return _row; }

 private:
  Gtk::Box _row{Gtk::ORIENTATION_HORIZONTAL, 10};
  IconMark _arrow;
  Gtk::Label _name;
  std::unique_ptr<ElapsedText> _time;
  std::unique_ptr<PlayButton> _play;
  std::unique_ptr<MoreMenu> _menu;
};

// One project with its header and its tasks. It does not own its open or closed state but writes
// it through a reference into the list's map, which must outlive the card.
class ProjectCard final : public View {
 public:
  ProjectCard(const std::shared_ptr<ProjectBoardController>& board, const Project& project,
              const AppLocalizations& texts, bool& expanded, const ShowMessage& show)
      : _expanded(expanded), _chevron(expanded ? Icon::chevronDown : Icon::chevronRight, "", 16) {
    _card.get_style_context()->add_class("project-card");
    for (auto* box : {&_card, &_header, &_taskArea}) drawOnlyDamagedChildren(*box);
    _chevron.button().set_has_tooltip(false);
    auto showExpanded = [this, &texts, name = project.name] {
      _chevron.setIcon(_expanded ? Icon::chevronDown : Icon::chevronRight);
      _chevron.setAccessibleName(_expanded ? texts.hideTasks(name) : texts.showTasks(name));
    };
    // The chevron is constructed with an empty name, so this first call is what gives it an
    // accessible one.
    showExpanded();
    _chevron.signal_clicked().connect([this, showExpanded] {
      // Changes the list's entry too, so the next card built for this project opens the same way.
      // The rows stay built and are merely hidden.
      _expanded = !_expanded;
      showExpanded();
      _taskArea.set_visible(_expanded);
    });
    _name.set_text(project.name);
    _name.set_xalign(0);
    _name.set_hexpand(true);
    _name.set_ellipsize(Pango::ELLIPSIZE_END);
    tooltipWhenCut(_name);
    _name.get_style_context()->add_class("title-medium");
    _header.pack_start(_chevron.widget(), false, false);
    _header.pack_start(_name, true, true);
    auto& tracking = board->tracking();
    if (project.id) {
      const auto id = *project.id;
      // Counts a session on any task of the project, unlike the button below. With task 7 of
      // project 3 tracked, the card's time for project 3 moves while its button still shows play;
      // the stop button is in the row of task 7.
      _time = std::make_unique<ElapsedText>(
          *board,
          [&tracking, id] {
            return tracking.isRunning() && tracking.currentProjectId().get() == id;
          },
          [b = board.get(), id] { return b->projectToday(id); }, "title-medium");
      _play = std::make_unique<PlayButton>(
          tracking, [&tracking, id] { return tracking.isTrackingTarget(id, std::nullopt); },
          [board, id] { async::startWithoutWaiting(board->playProject(id), "playing a project"); },
          texts, project.name);
      _header.pack_start(_time->widget(), false, false);
      _header.pack_start(_play->widget(), false, false);
    }
    std::vector<MoreMenu::Entry> entries;
    entries.push_back(
        {texts.addTask(), [this, board, project, &texts] {
           // There is no project to put a task under without an id, so the entry does nothing.
           if (!project.id) return;
           const auto id = *project.id;
           async::startWithoutWaiting(
               showSingleFieldDialog(
                   windowOf(_card),
                   {texts.newTaskTitle(), texts.taskNameHint(), texts.add(), texts.cancel()},
                   [board, id](std::string name) { return board->createTask(id, std::move(name)); },
                   taskNameChecks(board, texts, id, {}, std::nullopt)),
               "adding a task");
         }});
    if (board->rates() && project.id) {
      entries.push_back({texts.rateMenuEntry(), [this, board, project, &texts] {
                           async::startWithoutWaiting(
                               showRateDialog(windowOf(_card), texts, project.name,
                                              {RateTarget::Kind::project, *project.id},
                                              board->rates()),
                               "setting a project's rate");
                         }});
    }
    // Renaming a project goes by its id alone, so the entry is left out without one.
    if (project.id) {
      const auto id = *project.id;
      entries.push_back({texts.renameEntry(), [this, board, project, id, &texts] {
                           async::startWithoutWaiting(
                               showSingleFieldDialog(
                                   windowOf(_card),
                                   {texts.renameProjectTitle(), texts.projectNameHint(),
                                    texts.rename(), texts.cancel()},
                                   [board, id](std::string name) {
                                     return renameProjectTo(board, id, std::move(name));
                                   },
                                   projectNameChecks(board, texts, project.name, id)),
                               "renaming a project");
                         }});
    }
    entries.push_back({texts.archiveEntry(), [board, project, show, &texts] {
                         async::startWithoutWaiting(
                             archiveWithUndo(board, texts, show, {project, std::nullopt}),
                             "archiving a project");
                       }});
    entries.push_back({texts.deleteEntry(), [this, board, project, show, &texts] {
                         async::startWithoutWaiting(deleteAsked(board, windowOf(_card), texts, show,
                                                                {project, std::nullopt}),
                                                    "deleting a project");
                       }});
    _menu = std::make_unique<MoreMenu>(texts.moreActions(project.name), std::move(entries));
    _header.pack_start(_menu->widget(), false, false);
    _card.pack_start(_header, false, false);

    _taskArea.set_margin_start(28);
    // Read once, at construction: new or renamed tasks appear because the list rebuilds the whole
    // card.
    const auto tasks = sortedByName(project.id ? board->tasksOf(*project.id) : std::vector<Task>{},
                                    NameOrder(texts.localeName()));
    if (tasks.empty()) {
      auto none = std::make_unique<WidgetView<Gtk::Label>>(texts.noTasks());
      none->view.set_xalign(0);
      none->view.get_style_context()->add_class("body-medium");
      // The placeholder joins `_rows` as a view, so the packing loop below treats it like a task
      // row.
      _rows.push_back(std::move(none));
    } else {
      for (const auto& task : tasks)
        _rows.push_back(std::make_unique<TaskRow>(board, task, project.name, texts, show));
    }
    for (auto& row : _rows) _taskArea.pack_start(row->widget(), false, false);
    _card.pack_start(_taskArea, false, false);
    // The order matters. show_all first makes the rows visible; set_no_show_all before it would
    // leave them hidden when the area is opened. Set afterwards, it keeps a later show_all on a
    // parent from opening a closed card.
    _card.show_all();
    _taskArea.set_no_show_all(true);
    _taskArea.set_visible(_expanded);
  }
  Gtk::Widget& widget() override { return _card; }

 private:
  bool& _expanded;
  Gtk::Box _card{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 10};
  IconButton _chevron;
  Gtk::Label _name;
  std::unique_ptr<ElapsedText> _time;
  std::unique_ptr<PlayButton> _play;
  std::unique_ptr<MoreMenu> _menu;
  Gtk::Box _taskArea{Gtk::ORIENTATION_VERTICAL, 4};
  std::vector<std::unique_ptr<View>> _rows;
};

}  // namespace

ProjectBoardList::ProjectBoardList(std::shared_ptr<ProjectBoardController> controller,
                                   const AppLocalizations& texts, bool embedded,
                                   ShowMessage showMessage)
    : _controller(std::move(controller)),
      _texts(texts),
      _embedded(embedded),
      _showMessage(std::move(showMessage)) {
  drawOnlyDamagedChildren(_root);
  // Name checks made through the controller now follow the language of these texts, by the same
  // NameOrder that sorts the cards.
  _controller->setNameComparison(
      [order = NameOrder(texts.localeName())](const std::string& a, const std::string& b) {
        return order.same(a, b);
      });
  // Must exist before rebuild, which uses it without a test.
  _archived = std::make_unique<ArchivedSection>(_controller, texts);
  rebuild();
  // Today's totals are not watched here: each ElapsedText follows them itself, so a new total does
  // not cost a rebuild.
  _subscriptions.push_back(_controller->projects().subscribe([this](const auto&) { rebuild(); }));
  _subscriptions.push_back(
      _controller->tasksByProject().subscribe([this](const auto&) { rebuild(); }));
}

// Replaces every card. The archived section is the one view kept, taken out and packed again so
// that it stays last.
void ProjectBoardList::rebuild() {
  for (auto& card : _cards) _root.remove(card->widget());
  _cards.clear();
  // On the first run it has no parent yet, so there is nothing to remove.
  if (_archived->widget().get_parent() != nullptr) _root.remove(_archived->widget());
  const auto projects = sortedByName(_controller->projects().get(), NameOrder(_texts.localeName()));
  if (projects.empty()) {
    auto none = std::make_unique<WidgetView<Gtk::Label>>(_texts.noProjects());
    none->view.get_style_context()->add_class("body-medium");
    none->view.set_halign(Gtk::ALIGN_CENTER);
    none->view.set_margin_top(_embedded ? 8 : 32);
    _cards.push_back(std::move(none));
  }
  for (const auto& project : projects) {
    // try_emplace inserts `true` only for an id not seen before: project 5 starts open, and once
    // closed its entry stays `false` through later rebuilds. Projects without an id share the key
    // -1. Map entries do not move when others are added, so the reference stays good.
    auto& expanded = _expanded.try_emplace(project.id.value_or(-1), true).first->second;
    _cards.push_back(
        std::make_unique<ProjectCard>(_controller, project, _texts, expanded, _showMessage));
  }
  for (auto& card : _cards) {
    _root.pack_start(card->widget(), false, false);
    // Plain show, since each card has already set the visibility of its own contents.
    card->widget().show();
  }
  _root.pack_start(_archived->widget(), false, false);
}

// Used by the page and the section alike. The name starts empty and no project is excepted from
// the check, as none is being renamed; the new card arrives through the controller's observables.
void openAddProjectDialog(Gtk::Widget& anchor, std::shared_ptr<ProjectBoardController> controller,
                          const AppLocalizations& texts) {
  async::startWithoutWaiting(
      showSingleFieldDialog(
          windowOf(anchor),
          {texts.projectsDialogTitle(), texts.projectNameHint(), texts.add(), texts.cancel()},
          [controller](std::string name) { return controller->createProject(std::move(name)); },
          projectNameChecks(controller, texts, {}, std::nullopt)),
      "adding a project");
}

}  // namespace vimo
