/*
 * Builds the parts of a pushed screen: the title row, a column that stays put and a column that
 * scrolls, both columns with the same 16-pixel side margins.
 */
#include "app/core/components/screen_top_bar.h"

#include "app/core/components/constrained_column.h"
#include "app/core/components/scroll_pane.h"

namespace vimo {

ScreenTopBar::ScreenTopBar(const std::string& title, const std::string& backName,
                           std::function<void()> onBack)
    : _back(Icon::back, backName), _title(title) {
  _title.get_style_context()->add_class("headline-medium");
  _title.set_xalign(0);
  _back.signal_clicked().connect(std::move(onBack));
  _bar.pack_start(_back.widget(), false, false);
  // The title takes the spare width, which pushes controls added later by addAtEnd to the right
  // end.
  _bar.pack_start(_title, true, true);
}

Gtk::Box* screenColumn(int maxWidth, int spacing) {
  auto* column = constrainedColumn(maxWidth);
  column->set_spacing(spacing);
  column->set_margin_top(16);
  column->set_margin_start(16);
  column->set_margin_end(16);
  return column;
}

Gtk::Box* scrollingColumn(Gtk::ScrolledWindow& scroller, int maxWidth, Gtk::Widget& content) {
  auto* column = constrainedColumn(maxWidth);
  column->set_margin_start(16);
  column->set_margin_end(16);
  column->pack_start(content, true, true);
  // With no sideways scrolling, the scroller asks for the content's full minimum width; only its
  // height may overflow.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(*scrollPane(*column));
  return column;
}

}  // namespace vimo
