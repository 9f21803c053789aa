/*
 * Shows the archived projects and tasks in a foldable list, each with a button that brings it
 * back. The rows are built anew on each toggle and each change of either archived list. A click
 * only asks the board to unarchive; the row goes when the board reloads and publishes its lists.
 */
#include "app/features/projects/presentation/archived_section.h"

#include <gtkmm/label.h>

#include <map>

#include "app/core/async/fire_and_forget.h"
#include "app/core/l10n/name_order.h"

namespace vimo {

ArchivedSection::ArchivedSection(std::shared_ptr<ProjectBoardController> board,
                                 const AppLocalizations& texts)
    : _board(std::move(board)), _texts(texts) {
  _toggle.set_relief(Gtk::RELIEF_NONE);
  _toggle.set_halign(Gtk::ALIGN_CENTER);
  _toggle.get_style_context()->add_class("archived-toggle");
  _toggle.signal_clicked().connect([this] {
    _open = !_open;
    _rebuild();
  });
  // Keeps a show_all on a parent from opening the list; only _rebuild decides whether it shows.
  _list.set_no_show_all(true);
  _box.set_margin_top(4);
  _box.pack_start(_toggle, false, false);
  _box.pack_start(_list, false, false);
  _box.set_no_show_all(true);
  _rebuild();
  _subscriptions.push_back(
      _board->archivedProjects().subscribe([this](const auto&) { _rebuild(); }));
  _subscriptions.push_back(_board->archivedTasks().subscribe([this](const auto&) { _rebuild(); }));
}

void ArchivedSection::_rebuild() {
  // Taken out of the list before clear() destroys them, as _rows owns the row widgets.
  for (auto& row : _rows) _list.remove(*row);
  _rows.clear();
  const NameOrder order(_texts.localeName());
  const auto projects = sortedByName(_board->archivedProjects().get(), order);
  // An archived task is named with its project, archived or not.
  std::map<std::int64_t, std::string> projectNames;
  for (const auto* list : {&_board->projects().get(), &projects}) {
    for (const auto& project : *list) {
      if (project.id) projectNames[*project.id] = project.name;
    }
  }
  struct Entry {
    std::string name;
    std::function<void()> unarchive;
  };
  std::vector<Entry> entries;
  // The handlers hold the board and not this section, because unarchiving reloads the board and so
  // replaces the very row that was clicked.
  auto board = _board;
  for (const auto& project : projects) {
    if (!project.id) continue;
    entries.push_back({project.name, [board, id = *project.id] {
                         async::startWithoutWaiting(board->setProjectArchived(id, false),
                                                    "unarchiving a project");
                       }});
  }
  std::vector<Entry> tasks;
  for (const auto& task : _board->archivedTasks().get()) {
    if (!task.id) continue;
    // With no known owner the task is listed under its own name.
    const auto owner = projectNames.find(task.projectId);
    tasks.push_back({(owner != projectNames.end() ? owner->second + " / " : "") + task.name,
                     [board, id = *task.id] {
                       async::startWithoutWaiting(board->setTaskArchived(id, false),
                                                  "unarchiving a task");
                     }});
  }
  // Sorted by the full label, so tasks of one project stand together, and placed after all the
  // projects.
  for (auto& task : sortedByName(std::move(tasks), order)) entries.push_back(std::move(task));

  _box.set_visible(!entries.empty());
  _toggle.set_label(_open ? _texts.hideArchived() : _texts.showArchived());
  // Shown by hand, since the box's no_show_all stops a parent's show_all from reaching it.
  _toggle.show();
  for (const auto& entry : entries) {
    auto row = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto* name = Gtk::manage(new Gtk::Label(entry.name));
    name->set_xalign(0);
    name->set_hexpand(true);
    name->set_ellipsize(Pango::ELLIPSIZE_END);
    name->set_tooltip_text(entry.name);
    name->get_style_context()->add_class("body-large");
    // Managed children belong to the row, so dropping the row from _rows frees them as well.
    auto* unarchive = Gtk::manage(new Gtk::Button(_texts.unarchive()));
    unarchive->signal_clicked().connect(entry.unarchive);
    row->pack_start(*name, true, true);
    row->pack_start(*unarchive, false, false);
    row->show_all();
    _list.pack_start(*row, false, false);
    _rows.push_back(std::move(row));
  }
  // The fold state lives in _open, so a rebuild caused by the board leaves an open list open.
  _list.set_visible(_open);
}

}  // namespace vimo
