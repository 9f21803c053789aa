#pragma once

#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stack.h>

#include <memory>
#include <string>

#include "app/core/di/app_bindings.h"
#include "app/core/di/container.h"

namespace vimo {

// The root of everything the user sees. Building it runs the initial binding
// once, then shows the home screen.
class VimoVimoApp : public Gtk::Overlay {
 public:
  static constexpr const char* kTitle = "Vimo-vimo";

  VimoVimoApp(AppBindings bindings, std::string languageCode, di::Container& container);

  [[nodiscard]] const std::string& languageCode() const { return _languageCode; }

 private:
  std::string _languageCode;
  Gtk::Stack _screens;
  Gtk::Label _home;
};

}  // namespace vimo
