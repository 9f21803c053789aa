#pragma once

#include <string>

namespace vimo::platform {

// GTK's own words (the file chooser's places and columns, its buttons) in
// the interface language `code` ("fr", "en"), from the next dialog on, as
// far as the system has GTK's translations. The toolkit reads its language
// from the environment's LANGUAGE, which the program's start made sure
// exists, so that this only replaces its value in place.
void useToolkitLanguage(const std::string& code);

}  // namespace vimo::platform
