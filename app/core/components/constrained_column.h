#pragma once

#include <gtkmm/box.h>

#include <algorithm>

namespace vimo {

// A vertical column at most `maxWidth` wide, centred in whatever it is given.
class ConstrainedColumn : public Gtk::Box {
 public:
  explicit ConstrainedColumn(int maxWidth) : Gtk::Box(Gtk::ORIENTATION_VERTICAL), _maxWidth(maxWidth) {}

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    Gtk::Box::get_preferred_width_vfunc(minimum, natural);
    natural = std::min(natural, _maxWidth);
    minimum = std::min(minimum, natural);
  }
  void on_size_allocate(Gtk::Allocation& allocation) override {
    const int width = std::min(allocation.get_width(), _maxWidth);
    Gtk::Allocation inner(allocation.get_x() + (allocation.get_width() - width) / 2,
                          allocation.get_y(), width, allocation.get_height());
    Gtk::Box::on_size_allocate(inner);
    set_allocation(allocation);
  }

 private:
  int _maxWidth;
};

}  // namespace vimo
