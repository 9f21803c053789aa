#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>

#include "app/core/components/icon_button.h"
#include "app/core/components/screen_top_bar.h"
#include "app/features/projects/presentation/project_board_widgets.h"

namespace vimo {

// The board as a screen of its own: back, title, add, and a scrolling list.
class ProjectBoardPage : public Gtk::Box {
 public:
  ProjectBoardPage(std::shared_ptr<ProjectBoardController> controller, const AppLocalizations& texts,
                   std::function<void()> onBack);

 private:
  ScreenTopBar _header;
  IconButton _add;
  Gtk::ScrolledWindow _scroller;
  std::unique_ptr<ProjectBoardList> _list;
};

// The board as the main screen's bottom section; the main screen scrolls it.
class ProjectBoardSection : public Gtk::Box {
 public:
  ProjectBoardSection(std::shared_ptr<ProjectBoardController> controller,
                      const AppLocalizations& texts);

 private:
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label _title;
  IconButton _add;
  std::unique_ptr<ProjectBoardList> _list;
};

}  // namespace vimo
