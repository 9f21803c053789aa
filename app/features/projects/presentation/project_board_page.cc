/*
 * Frames one and the same ProjectBoardList in two ways and gives both an add button that opens the
 * new-project dialog. The page keeps its header above a scrolled window that holds the list, while
 * the section packs title and list straight into its box and does no scrolling of its own. Neither
 * refreshes the list, which watches the controller itself.
 */
#include "app/features/projects/presentation/project_board_page.h"

#include "app/core/components/damaged_children.h"

namespace vimo {

ProjectBoardPage::ProjectBoardPage(std::shared_ptr<ProjectBoardController> controller,
                                   const AppLocalizations& texts, std::function<void()> onBack,
                                   ShowMessage showMessage)
    : _header(texts.boardTitle(), texts.back(), std::move(onBack)),
      _add(Icon::add, texts.projectNameHint()) {
  _root.get_style_context()->add_class("vimo-root");
  auto* column = screenColumn(640, 12);
  _header.addAtEnd(_add.widget());
  _add.signal_clicked().connect(
      [this, controller, &texts] { openAddProjectDialog(_root, controller, texts); });
  _list = std::make_unique<ProjectBoardList>(controller, texts, false, std::move(showMessage));
  scrollingColumn(_scroller, 640, _list->widget())->set_margin_top(12);
  column->pack_start(_header.widget(), false, false);
  _root.pack_start(*column, false, false);
  _root.pack_start(_scroller, true, true);
}

ProjectBoardSection::ProjectBoardSection(std::shared_ptr<ProjectBoardController> controller,
                                         const AppLocalizations& texts, ShowMessage showMessage)
    : _title(texts.boardTitle()), _add(Icon::add, texts.projectNameHint(), 14) {
  drawOnlyDamagedChildren(_root);
  _title.get_style_context()->add_class("label-large");
  _title.set_xalign(0);
  _header.pack_start(_title, true, true);
  _header.pack_start(_add.widget(), false, false);
  _add.signal_clicked().connect(
      [this, controller, &texts] { openAddProjectDialog(_root, controller, texts); });
  // The `true` marks the list as embedded, which gives the text for an empty board a top margin of
  // 8 instead of the 32 it has on the page.
  _list = std::make_unique<ProjectBoardList>(controller, texts, true, std::move(showMessage));
  _root.pack_start(_header, false, false);
  _root.pack_start(_list->widget(), false, false);
}

}  // namespace vimo
