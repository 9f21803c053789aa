#include "app/core/components/segmented_choice.h"

#include <atkmm/object.h>

namespace vimo {

SegmentedChoice::SegmentedChoice(const std::string& groupName,
                                 const std::vector<std::string>& labels,
                                 std::function<void(std::size_t)> onChoose)
    : _onChoose(std::move(onChoose)) {
  _box.set_homogeneous(true);
  if (auto accessible = _box.get_accessible()) accessible->set_name(groupName);
  Gtk::RadioButton::Group group;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto segment = std::make_unique<Gtk::RadioButton>(group, labels[i]);
    segment->set_mode(false);  // a button, not a round indicator
    segment->signal_toggled().connect([this, i, s = segment.get()] {
      // Both the segment left and the one chosen are told; only the latter counts.
      if (s->get_active() && !_selecting && _onChoose) _onChoose(i);
    });
    // Drawn as buttons, GTK's radio buttons move focus like buttons and leave
    // the choice alone; a segmented choice moves the choice with the arrows.
    segment->signal_key_press_event().connect(
        [this, i](GdkEventKey* event) {
          int step = 0;
          if (event->keyval == GDK_KEY_Right || event->keyval == GDK_KEY_Down) step = 1;
          if (event->keyval == GDK_KEY_Left || event->keyval == GDK_KEY_Up) step = -1;
          if (step == 0) return false;
          const auto next = static_cast<long>(i) + step;
          if (next < 0 || next >= static_cast<long>(_segments.size())) return true;
          auto& target = *_segments[static_cast<std::size_t>(next)];
          target.set_can_focus(true);
          target.grab_focus();
          target.set_active(true);  // reported as the user's choice
          return true;
        },
        false);
    _box.pack_start(*segment, true, true);
    _segments.push_back(std::move(segment));
  }
}

void SegmentedChoice::select(std::size_t index) {
  _selecting = true;
  for (std::size_t i = 0; i < _segments.size(); ++i) {
    auto& segment = *_segments[i];
    const bool chosen = i == index;
    if (chosen) segment.set_active(true);
    // Tab stops once in the row, on the chosen segment; the arrows do the rest.
    segment.set_can_focus(chosen);
    auto style = segment.get_style_context();
    style->remove_class(chosen ? "primary-dark" : "primary-light");
    style->add_class(chosen ? "primary-light" : "primary-dark");
  }
  _selecting = false;
}

}  // namespace vimo
