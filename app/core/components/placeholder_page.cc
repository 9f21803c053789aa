/*
 * Puts a bar with the back button and title at the top of a vertical box and leaves the rest
 * empty.
 */
#include "app/core/components/placeholder_page.h"

namespace vimo {

PlaceholderPage::PlaceholderPage(const Glib::ustring& title, const Glib::ustring& backTooltip,
                                 std::function<void()> onBack)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _back(Icon::back, backTooltip), _title(title) {
  get_style_context()->add_class("vimo-root");
  _title.get_style_context()->add_class("headline-medium");
  _bar.set_margin_top(16);
  _bar.set_margin_start(16);
  _bar.pack_start(_back, false, false);
  _bar.pack_start(_title, false, false);
  pack_start(_bar, false, false);
  // Clicking back only runs the callback; the page does not remove itself.
  _back.signal_clicked().connect(std::move(onBack));
}

}  // namespace vimo
