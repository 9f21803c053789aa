#pragma once

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/popover.h>

#include <memory>

#include "app/core/components/view.h"

namespace vimo {

enum class Icon {
  board,
  sliders,
  barChart,
  back,
  add,
  remove,
  play,
  stop,
  chevronDown,
  chevronRight,
  subItem,
  moreVertical,
  history,
  report
};

// A button showing one of our own line icons. Its tooltip is also its
// accessible name, so screen readers (and accessibility-driven tests) find it.
class IconButton final : public View {
 public:
  // A button that opens `menu` (owned by the caller, living as long as the
  // button) is a menu button: screen readers find the menu under it.
  IconButton(Icon icon, const Glib::ustring& tooltip, int size = 18, Gtk::Menu* menu = nullptr);
  void setIcon(Icon icon);
  void setTooltip(const Glib::ustring& tooltip);
  // For buttons that show no tooltip: the name screen readers say.
  void setAccessibleName(const Glib::ustring& name);
  // Its name is shown beside it, on `side`, instead of in GTK's tooltip,
  // which always opens below and there would cover the control under it
  // (a screen's top row over its tabs or arrows).
  void hintAside(Gtk::PositionType side = Gtk::POS_LEFT);
  // Showing now, for tests and screenshots.
  [[nodiscard]] bool hintShown() const { return _hint && _hint->get_visible(); }
  Glib::SignalProxy<void> signal_clicked() { return _button->signal_clicked(); }
  Gtk::Button& button() { return *_button; }
  Gtk::Widget& widget() override { return *_button; }

 private:
  Icon _icon;
  std::unique_ptr<Gtk::Button> _button;
  Gtk::DrawingArea _drawing;
  // Managed: GTK destroys a button's popovers with it, and with them this.
  Gtk::Popover* _hint = nullptr;
  Gtk::Label* _hintText = nullptr;
  sigc::connection _hintDelay;
  void _showHintSoon();
  void _hideHint();

 public:
  ~IconButton() override { _hintDelay.disconnect(); }
};

// One of the same icons as a mark, not a control: drawn in the text's
// colour on no background, never focused, read by screen readers as an icon
// with the given name.
class IconMark final : public View {
 public:
  IconMark(Icon icon, const Glib::ustring& accessibleName, int size = 18);
  Gtk::Widget& widget() override { return _drawing; }

 private:
  Icon _icon;
  Gtk::DrawingArea _drawing;
};

}  // namespace vimo
