#include "app/features/projects/presentation/project_board_page.h"

#include "app/core/components/constrained_column.h"

namespace vimo {

ProjectBoardPage::ProjectBoardPage(std::shared_ptr<ProjectBoardController> controller,
                                   const AppLocalizations& texts, std::function<void()> onBack)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      _back(Icon::back, "Back"),
      _title(texts.boardTitle()),
      _add(Icon::add, texts.projectNameHint()) {
  get_style_context()->add_class("vimo-root");
  auto* column = Gtk::manage(new ConstrainedColumn(640));
  column->set_spacing(12);
  column->set_margin_top(16);
  column->set_margin_start(16);
  column->set_margin_end(16);
  _title.get_style_context()->add_class("headline-medium");
  _title.set_xalign(0);
  _header.pack_start(_back, false, false);
  _header.pack_start(_title, true, true);
  _header.pack_start(_add, false, false);
  _back.signal_clicked().connect(std::move(onBack));
  _add.signal_clicked().connect([this, controller, &texts] { openAddProjectDialog(*this, controller, texts); });
  _list = std::make_unique<ProjectBoardList>(controller, texts, false);
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.add(*_list);
  column->pack_start(_header, false, false);
  column->pack_start(_scroller, true, true);
  pack_start(*column, true, true);
}

ProjectBoardSection::ProjectBoardSection(std::shared_ptr<ProjectBoardController> controller,
                                         const AppLocalizations& texts)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10), _title(texts.boardTitle()), _add(Icon::add, texts.projectNameHint(), 14) {
  _title.get_style_context()->add_class("label-large");
  _title.set_xalign(0);
  _header.pack_start(_title, true, true);
  _header.pack_start(_add, false, false);
  _add.signal_clicked().connect([this, controller, &texts] { openAddProjectDialog(*this, controller, texts); });
  _list = std::make_unique<ProjectBoardList>(controller, texts, true);
  pack_start(_header, false, false);
  pack_start(*_list, false, false);
}

}  // namespace vimo
