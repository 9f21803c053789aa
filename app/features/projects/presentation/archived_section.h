#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/features/projects/presentation/project_board_controller.h"

namespace vimo {

// The foot of the board: "Show archived", and once opened the archived
// projects and tasks, each with "Unarchive". Not there while nothing is
// archived.
class ArchivedSection final : public View {
 public:
  ArchivedSection(std::shared_ptr<ProjectBoardController> board, const AppLocalizations& texts);
  Gtk::Widget& widget() override { return _box; }

 private:
  void _rebuild();

  std::shared_ptr<ProjectBoardController> _board;
  const AppLocalizations& _texts;
  bool _open = false;
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Button _toggle;
  Gtk::Box _list{Gtk::ORIENTATION_VERTICAL, 4};
  std::vector<std::unique_ptr<Gtk::Widget>> _rows;
  std::vector<Subscription> _subscriptions;
};

}  // namespace vimo
