#pragma once

#include <gtkmm/box.h>
#include <gtkmm/radiobutton.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/components/view.h"

namespace vimo {

// A row of segments of which one is chosen (Day/Week/Month, Off/20-20-20/
// Pomodoro). The segments are radio buttons drawn as buttons, so screen
// readers hear which one is checked, Tab enters the row at the chosen one and
// the arrow keys move the choice along it.
class SegmentedChoice final : public View {
 public:
  SegmentedChoice(const std::string& groupName, const std::vector<std::string>& labels,
                  std::function<void(std::size_t)> onChoose);
  // Shows `index` as chosen without reporting it as the user's choice.
  void select(std::size_t index);
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_HORIZONTAL, 4};
  std::vector<std::unique_ptr<Gtk::RadioButton>> _segments;
  std::function<void(std::size_t)> _onChoose;
  bool _selecting = false;
};

}  // namespace vimo
