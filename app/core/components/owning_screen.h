#pragma once

#include <memory>
#include <vector>

#include "app/core/components/view.h"
#include "app/core/state/lifecycle.h"

namespace vimo {

// A pushed screen together with the controllers it owns. Each controller is
// initialised as the screen takes it, before the page that shows it is built;
// when the screen goes, the page goes first, then each controller is closed,
// newest first, and let go. A visit's controllers are never another visit's.
class OwningScreen final : public View {
 public:
  OwningScreen() = default;
  OwningScreen(const OwningScreen&) = delete;
  OwningScreen& operator=(const OwningScreen&) = delete;
  ~OwningScreen() override {
    _page.reset();
    for (auto it = _controllers.rbegin(); it != _controllers.rend(); ++it) (*it)->close();
  }

  template <class Controller>
  std::shared_ptr<Controller> own(std::shared_ptr<Controller> controller) {
    controller->onInit();
    _controllers.push_back(controller);
    return controller;
  }
  void show(std::unique_ptr<View> page) { _page = std::move(page); }
  Gtk::Widget& widget() override { return _page->widget(); }

 private:
  std::vector<std::shared_ptr<Lifecycle>> _controllers;
  std::unique_ptr<View> _page;
};

}  // namespace vimo
