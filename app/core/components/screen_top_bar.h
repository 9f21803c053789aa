#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

#include "app/core/components/constrained_column.h"
#include "app/core/components/icon_button.h"

namespace vimo {

// The top row of every pushed screen: a back arrow and the title, with room
// at the right end for the screen's own control.
class ScreenTopBar : public Gtk::Box {
 public:
  ScreenTopBar(const std::string& title, std::function<void()> onBack);
  void addAtEnd(Gtk::Widget& control) { pack_start(control, false, false); }

 private:
  IconButton _back;
  Gtk::Label _title;
};

// The centred column a pushed screen is laid out in, managed by its parent.
ConstrainedColumn* screenColumn(int maxWidth, int spacing);

}  // namespace vimo
