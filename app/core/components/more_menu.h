#pragma once

#include <gtkmm/menu.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/components/icon_button.h"
#include "app/core/components/view.h"

namespace vimo {

// A three-dot button opening a menu of entries; dismissing runs nothing.
class MoreMenu final : public View {
 public:
  struct Entry {
    std::string label;
    std::function<void()> action;
  };

  // `name` is what screen readers call the button ("More actions for …").
  MoreMenu(const std::string& name, std::vector<Entry> entries);
  Gtk::Widget& widget() override { return _button.widget(); }

 private:
  Gtk::Menu _menu;  // first: the button below holds it
  IconButton _button{Icon::moreVertical, "", 18, &_menu};
};

}  // namespace vimo
