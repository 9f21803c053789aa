/*
 * Turns each entry into a menu item that runs the entry's action when activated, in the order
 * given, all under one button.
 */
#include "app/core/components/more_menu.h"

#include <gtkmm/menuitem.h>

namespace vimo {

MoreMenu::MoreMenu(const std::string& name, std::vector<Entry> entries) {
  _button.button().set_has_tooltip(false);
  _button.setAccessibleName(name);
  for (auto& entry : entries) {
    auto* item = Gtk::manage(new Gtk::MenuItem(entry.label));
    item->signal_activate().connect(entry.action);
    _menu.append(*item);
  }
  _menu.show_all();
}

}  // namespace vimo
