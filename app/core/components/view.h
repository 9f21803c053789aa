#pragma once

#include <gtkmm/widget.h>

#include <utility>
#include <vector>

#include "app/core/state/observable.h"

namespace vimo {

// A part of a screen that holds its widgets, and what they observe, rather
// than deriving from a toolkit widget. Every class derived from a gtkmm widget
// carries its own copies of the toolkit's virtual tables, which the loader has
// to fill in at every start (docs/measuring.md); a view carries none.
class View {
 public:
  View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  virtual ~View() = default;

  virtual Gtk::Widget& widget() = 0;
};

// One widget and the subscriptions that keep it current.
template <class W>
class WidgetView final : public View {
 public:
  template <class... Args>
  explicit WidgetView(Args&&... args) : view(std::forward<Args>(args)...) {}
  Gtk::Widget& widget() override { return view; }

  W view;
  std::vector<Subscription> subscriptions;
};

}  // namespace vimo
