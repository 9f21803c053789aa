#include "app/features/projects/presentation/project_board_widgets.h"

#include <gtkmm/drawingarea.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/live_text.h"
#include "app/core/components/single_field_dialog.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/format_hms.h"

namespace vimo {
namespace {

Gtk::Window* windowOf(Gtk::Widget& widget) {
  return dynamic_cast<Gtk::Window*>(widget.get_toplevel());
}

// Today's time: the saved base, plus the running session's active time while live.
class ElapsedText : public LiveText {
 public:
  ElapsedText(ProjectBoardController& board, std::function<bool()> live,
              std::function<Duration()> base, const char* style)
      : LiveText(style, text_features::tabular), _live(std::move(live)), _base(std::move(base)) {
    auto& tracking = board.tracking();
    auto update = [this, &tracking] {
      const bool live = _live();
      setText(formatHms(_base() + (live ? tracking.elapsed.get() : Duration(0))));
      auto styles = get_style_context();
      styles->remove_class(live ? "elapsed-idle" : "elapsed-live");
      styles->add_class(live ? "elapsed-live" : "elapsed-idle");
    };
    update();
    _subscriptions.push_back(tracking.status.subscribe([update](TrackingStatus) { update(); }));
    _subscriptions.push_back(tracking.elapsed.subscribe([update](Duration) { update(); }));
    _subscriptions.push_back(
        tracking.currentProjectId.subscribe([update](std::optional<std::int64_t>) { update(); }));
    _subscriptions.push_back(
        tracking.currentTaskId.subscribe([update](std::optional<std::int64_t>) { update(); }));
    _subscriptions.push_back(board.todayByProject.subscribe([update](const auto&) { update(); }));
    _subscriptions.push_back(board.todayByTask.subscribe([update](const auto&) { update(); }));
  }

 private:
  std::function<bool()> _live;
  std::function<Duration()> _base;
  std::vector<Subscription> _subscriptions;
};

// A 30 px circle: stop on green while active, play on white otherwise.
class PlayButton : public Gtk::Button {
 public:
  PlayButton(TrackingController& tracking, std::function<bool()> active, std::function<void()> action,
             const AppLocalizations& texts)
      : _active(std::move(active)), _texts(texts) {
    set_relief(Gtk::RELIEF_NONE);
    get_style_context()->add_class("play-button");
    _circle.set_size_request(30, 30);
    _circle.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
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
        cr->rectangle(10.5, 10.5, 9, 9);  // stop, in an 18 px icon box
      } else {
        cr->move_to(12, 9);
        cr->line_to(21.5, 15);
        cr->line_to(12, 21);
        cr->close_path();
      }
      cr->fill();
      return true;
    });
    add(_circle);
    signal_clicked().connect(std::move(action));
    auto update = [this] {
      _isActive = _active();
      const auto tip = _isActive ? _texts.stop() : _texts.startTracking();
      set_tooltip_text(tip);
      get_accessible()->set_name(tip);
      _circle.queue_draw();
    };
    update();
    _subscriptions.push_back(tracking.status.subscribe([update](TrackingStatus) { update(); }));
    _subscriptions.push_back(
        tracking.currentProjectId.subscribe([update](std::optional<std::int64_t>) { update(); }));
    _subscriptions.push_back(
        tracking.currentTaskId.subscribe([update](std::optional<std::int64_t>) { update(); }));
  }

 private:
  std::function<bool()> _active;
  const AppLocalizations& _texts;
  bool _isActive = false;
  Gtk::DrawingArea _circle;
  std::vector<Subscription> _subscriptions;
};

// A three-dot button opening a menu of entries; dismissing runs nothing.
class MoreMenu : public IconButton {
 public:
  struct Entry {
    std::string label;
    std::function<void()> action;
  };

  explicit MoreMenu(std::vector<Entry> entries) : IconButton(Icon::moreVertical, "") {
    set_has_tooltip(false);
    for (auto& entry : entries) {
      auto* item = Gtk::manage(new Gtk::MenuItem(entry.label));
      item->signal_activate().connect(entry.action);
      _menu.append(*item);
    }
    _menu.show_all();
    _menu.attach_to_widget(*this);
    signal_clicked().connect([this] { _menu.popup_at_widget(this, Gdk::GRAVITY_SOUTH_EAST, Gdk::GRAVITY_NORTH_EAST, nullptr); });
  }
  Gtk::Menu& menu() { return _menu; }

 private:
  Gtk::Menu _menu;
};

class TaskRow : public Gtk::Box {
 public:
  TaskRow(const std::shared_ptr<ProjectBoardController>& board, const Task& task,
          const AppLocalizations& texts)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10), _arrow(Icon::subItem, "", 14) {
    _arrow.set_sensitive(false);
    _arrow.set_has_tooltip(false);
    _name.set_text(task.name);
    _name.set_xalign(0);
    _name.set_hexpand(true);
    _name.set_ellipsize(Pango::ELLIPSIZE_END);
    _name.get_style_context()->add_class("body-large");
    pack_start(_arrow, false, false);
    pack_start(_name, true, true);
    auto& tracking = board->tracking();
    if (task.id) {
      const auto projectId = task.projectId;
      const auto taskId = *task.id;
      auto live = [&tracking, projectId, taskId] { return tracking.isTrackingTarget(projectId, taskId); };
      _time = std::make_unique<ElapsedText>(
          *board, live, [b = board.get(), taskId] { return b->taskToday(taskId); }, "body-medium");
      _play = std::make_unique<PlayButton>(
          tracking, live,
          [board, projectId, taskId] {
            async::startWithoutWaiting(board->playTask(projectId, taskId), "playing a task");
          },
          texts);
      pack_start(*_time, false, false);
      pack_start(*_play, false, false);
    }
    _menu = std::make_unique<MoreMenu>(std::vector<MoreMenu::Entry>{
        {texts.deleteEntry(), [board, task] {
           async::startWithoutWaiting(board->deleteTask(task), "deleting a task");
         }}});
    pack_start(*_menu, false, false);
  }

 private:
  IconButton _arrow;
  Gtk::Label _name;
  std::unique_ptr<ElapsedText> _time;
  std::unique_ptr<PlayButton> _play;
  std::unique_ptr<MoreMenu> _menu;
};

class ProjectCard : public Gtk::Box {
 public:
  ProjectCard(const std::shared_ptr<ProjectBoardController>& board, const Project& project,
              const AppLocalizations& texts, bool& expanded)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
        _expanded(expanded),
        _chevron(expanded ? Icon::chevronDown : Icon::chevronRight, "", 16) {
    get_style_context()->add_class("project-card");
    _chevron.set_has_tooltip(false);
    _chevron.signal_clicked().connect([this] {
      _expanded = !_expanded;
      _chevron.setIcon(_expanded ? Icon::chevronDown : Icon::chevronRight);
      _taskArea.set_visible(_expanded);
    });
    _name.set_text(project.name);
    _name.set_xalign(0);
    _name.set_hexpand(true);
    _name.set_ellipsize(Pango::ELLIPSIZE_END);
    _name.get_style_context()->add_class("title-medium");
    _header.pack_start(_chevron, false, false);
    _header.pack_start(_name, true, true);
    auto& tracking = board->tracking();
    if (project.id) {
      const auto id = *project.id;
      _time = std::make_unique<ElapsedText>(
          *board, [&tracking, id] { return tracking.isRunning() && tracking.currentProjectId.get() == id; },
          [b = board.get(), id] { return b->projectToday(id); }, "title-medium");
      _play = std::make_unique<PlayButton>(
          tracking, [&tracking, id] { return tracking.isTrackingTarget(id, std::nullopt); },
          [board, id] { async::startWithoutWaiting(board->playProject(id), "playing a project"); },
          texts);
      _header.pack_start(*_time, false, false);
      _header.pack_start(*_play, false, false);
    }
    _menu = std::make_unique<MoreMenu>(std::vector<MoreMenu::Entry>{
        {texts.addTask(),
         [this, board, project, &texts] {
           if (!project.id) return;
           const auto id = *project.id;
           async::startWithoutWaiting(
               showSingleFieldDialog(windowOf(*this), {texts.addTask(), texts.taskNameHint(), texts.add(), texts.cancel()},
                                     [board, id](std::string name) { return board->createTask(id, std::move(name)); }),
               "adding a task");
         }},
        {texts.deleteEntry(), [board, project] {
           async::startWithoutWaiting(board->deleteProject(project), "deleting a project");
         }}});
    _header.pack_start(*_menu, false, false);
    pack_start(_header, false, false);

    _taskArea.set_margin_start(28);
    const auto tasks = project.id ? board->tasksOf(*project.id) : std::vector<Task>{};
    if (tasks.empty()) {
      auto none = std::make_unique<Gtk::Label>(texts.noTasks());
      none->set_xalign(0);
      none->get_style_context()->add_class("body-medium");
      _rows.push_back(std::move(none));
    } else {
      for (const auto& task : tasks) _rows.push_back(std::make_unique<TaskRow>(board, task, texts));
    }
    for (auto& row : _rows) _taskArea.pack_start(*row, false, false);
    pack_start(_taskArea, false, false);
    show_all();
    _taskArea.set_no_show_all(true);
    _taskArea.set_visible(_expanded);
  }

 private:
  bool& _expanded;
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 10};
  IconButton _chevron;
  Gtk::Label _name;
  std::unique_ptr<ElapsedText> _time;
  std::unique_ptr<PlayButton> _play;
  std::unique_ptr<MoreMenu> _menu;
  Gtk::Box _taskArea{Gtk::ORIENTATION_VERTICAL, 4};
  std::vector<std::unique_ptr<Gtk::Widget>> _rows;
};

}  // namespace

ProjectBoardList::ProjectBoardList(std::shared_ptr<ProjectBoardController> controller,
                                   const AppLocalizations& texts, bool embedded)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      _controller(std::move(controller)),
      _texts(texts),
      _embedded(embedded) {
  rebuild();
  _subscriptions.push_back(_controller->projects.subscribe([this](const auto&) { rebuild(); }));
  _subscriptions.push_back(_controller->tasksByProject.subscribe([this](const auto&) { rebuild(); }));
}

void ProjectBoardList::rebuild() {
  for (auto& card : _cards) remove(*card);
  _cards.clear();
  const auto& projects = _controller->projects.get();
  if (projects.empty()) {
    auto none = std::make_unique<Gtk::Label>(_texts.noProjects());
    none->get_style_context()->add_class("body-medium");
    none->set_halign(Gtk::ALIGN_CENTER);
    none->set_margin_top(_embedded ? 8 : 32);
    _cards.push_back(std::move(none));
  }
  for (const auto& project : projects) {
    auto& expanded = _expanded.try_emplace(project.id.value_or(-1), true).first->second;
    _cards.push_back(std::make_unique<ProjectCard>(_controller, project, _texts, expanded));
  }
  for (auto& card : _cards) {
    pack_start(*card, false, false);
    card->show();
  }
}

void openAddProjectDialog(Gtk::Widget& anchor, std::shared_ptr<ProjectBoardController> controller,
                          const AppLocalizations& texts) {
  async::startWithoutWaiting(
      showSingleFieldDialog(windowOf(anchor),
                            {texts.projectsDialogTitle(), texts.projectNameHint(), texts.add(), texts.cancel()},
                            [controller](std::string name) { return controller->createProject(std::move(name)); }),
      "adding a project");
}

}  // namespace vimo
