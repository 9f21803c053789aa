#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>

#include "app/core/components/icon_button.h"

namespace vimo {

// A pushed screen whose content is still to come: a back button and its title.
class PlaceholderPage : public Gtk::Box {
 public:
  PlaceholderPage(const Glib::ustring& title, const Glib::ustring& backTooltip,
                  std::function<void()> onBack);

 private:
  Gtk::Box _bar{Gtk::ORIENTATION_HORIZONTAL, 12};
  IconButton _back;
  Gtk::Label _title;
};

}  // namespace vimo
