/*
 * Keeps pushed views above a stack child named "home", which pop shows again once no page is left.
 */
#include "app/core/components/navigator.h"

#include <string>

namespace vimo {

Navigator::~Navigator() {
  while (!_pages.empty()) pop();
}

void Navigator::push(const std::function<std::unique_ptr<View>()>& build) {
  // Only counts up, so a page name is not reused after a pop.
  const int number = ++_pushed;
  auto view = build();
  view->widget().show_all();
  _stack.add(view->widget(), "page-" + std::to_string(number));
  _stack.set_visible_child(view->widget());
  _pages.push_back({number, std::move(view)});
}

void Navigator::pop() {
  if (_pages.empty()) return;
  auto page = std::move(_pages.back());
  _pages.pop_back();
  if (_pages.empty()) {
    _stack.set_visible_child("home");
  } else {
    _stack.set_visible_child(_pages.back().view->widget());
  }
  // The page underneath is already showing; the widget leaves the stack before its view is
  // destroyed.
  _stack.remove(page.view->widget());
  page.view.reset();
}

}  // namespace vimo
