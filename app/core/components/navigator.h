#pragma once

#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/components/view.h"

namespace vimo {

// Pushes screens on top of the home screen and pops them. A screen owns what
// it was built with (see OwningScreen): popping it lets that go.
class Navigator {
 public:
  explicit Navigator(Gtk::Stack& stack) : _stack(stack) {}
  ~Navigator();

  void push(const std::function<std::unique_ptr<View>()>& build);
  void pop();
  [[nodiscard]] std::size_t depth() const { return _pages.size(); }

 private:
  struct Page {
    int number;
    std::unique_ptr<View> view;
  };
  Gtk::Stack& _stack;
  std::vector<Page> _pages;
  int _pushed = 0;
};

}  // namespace vimo
