#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

#include "app/core/components/icon_button.h"
#include "app/core/components/view.h"

namespace vimo {

// The top row of every pushed screen: a back arrow and the title, with room
// at the right end for the screen's own control.
class ScreenTopBar final : public View {
 public:
  ScreenTopBar(const std::string& title, const std::string& backName, std::function<void()> onBack);
  void addAtEnd(Gtk::Widget& control) { _bar.pack_start(control, false, false); }
  Gtk::Widget& widget() override { return _bar; }

 private:
  Gtk::Box _bar{Gtk::ORIENTATION_HORIZONTAL, 12};
  IconButton _back;
  Gtk::Label _title;
};

// The centred column a pushed screen is laid out in, managed by its parent.
Gtk::Box* screenColumn(int maxWidth, int spacing);

// The part of a pushed screen that scrolls: `scroller` spans the window's
// whole width, so its scrollbar runs in the side margin rather than over the
// content's right edge, and `content` keeps to a centred column of
// `maxWidth` with the screens' side margins. Returns that column.
Gtk::Box* scrollingColumn(Gtk::ScrolledWindow& scroller, int maxWidth, Gtk::Widget& content);

}  // namespace vimo
