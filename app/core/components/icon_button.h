#pragma once

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>

namespace vimo {

enum class Icon { expand, sliders, barChart, back, add, play, stop, chevronDown, chevronRight, subItem, moreVertical };

// A button showing one of our own line icons. Its tooltip is also its
// accessible name, so screen readers (and accessibility-driven tests) find it.
class IconButton : public Gtk::Button {
 public:
  IconButton(Icon icon, const Glib::ustring& tooltip, int size = 18);
  void setIcon(Icon icon);
  void setTooltip(const Glib::ustring& tooltip);

 private:
  Icon _icon;
  Gtk::DrawingArea _drawing;
};

}  // namespace vimo
