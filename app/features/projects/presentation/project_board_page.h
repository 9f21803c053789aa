#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>

#include "app/core/components/icon_button.h"
#include "app/core/components/screen_top_bar.h"
#include "app/core/components/view.h"
#include "app/features/projects/presentation/project_board_widgets.h"

namespace vimo {

// The board as a screen of its own: back, title, add, and a scrolling list.
class ProjectBoardPage final : public View {
 public:
  ProjectBoardPage(std::shared_ptr<ProjectBoardController> controller,
                   const AppLocalizations& texts, std::function<void()> onBack,
                   ShowMessage showMessage);
  Gtk::Widget& widget() override { return _root; }

 private:
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 12};
  ScreenTopBar _header;
  IconButton _add;
  Gtk::ScrolledWindow _scroller;
  std::unique_ptr<ProjectBoardList> _list;
};

// The board as the main screen's bottom section; the main screen scrolls it.
class ProjectBoardSection final : public View {
 public:
  ProjectBoardSection(std::shared_ptr<ProjectBoardController> controller,
                      const AppLocalizations& texts, ShowMessage showMessage);
  Gtk::Widget& widget() override { return _root; }

 private:
  Gtk::Box _root{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Box _header{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label _title;
  IconButton _add;
  std::unique_ptr<ProjectBoardList> _list;
};

}  // namespace vimo
