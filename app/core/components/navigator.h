#pragma once

#include <gtkmm/stack.h>

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/di/container.h"

namespace vimo {

// Pushes screens on top of the home screen and pops them. The container learns
// of each, so controllers first looked up on a pushed screen go with it.
class Navigator {
 public:
  Navigator(Gtk::Stack& stack, di::Container& container) : _stack(stack), _container(container) {}
  ~Navigator();

  // `build` runs after the route is open, so its lookups belong to the screen.
  void push(const std::function<std::unique_ptr<View>()>& build);
  void pop();
  [[nodiscard]] std::size_t depth() const { return _pages.size(); }

 private:
  struct Page {
    di::RouteId route;
    std::unique_ptr<View> view;
  };
  Gtk::Stack& _stack;
  di::Container& _container;
  std::vector<Page> _pages;
};

}  // namespace vimo
