#include "app/core/components/navigator.h"

#include <string>

namespace vimo {

Navigator::~Navigator() {
  while (!_pages.empty()) pop();
}

void Navigator::push(const std::function<std::unique_ptr<Gtk::Widget>()>& build) {
  const auto route = _container.pushRoute();
  auto widget = build();
  widget->show_all();
  _stack.add(*widget, "page-" + std::to_string(route));
  _stack.set_visible_child(*widget);
  _pages.push_back({route, std::move(widget)});
}

void Navigator::pop() {
  if (_pages.empty()) return;
  auto page = std::move(_pages.back());
  _pages.pop_back();
  if (_pages.empty()) {
    _stack.set_visible_child("home");
  } else {
    _stack.set_visible_child(*_pages.back().widget);
  }
  _stack.remove(*page.widget);
  page.widget.reset();
  _container.popRoute(page.route);
}

}  // namespace vimo
