#include "app/main/vimo_vimo_app.h"

namespace vimo {

VimoVimoApp::VimoVimoApp(AppBindings bindings, std::string languageCode, di::Container& container)
    : _languageCode(std::move(languageCode)) {
  bindings.dependencies(container);
  _home.set_text(kTitle);
  _screens.add(_home, "home");
  add(_screens);
  show_all();
}

}  // namespace vimo
