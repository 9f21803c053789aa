#pragma once

#include <string>

namespace vimo::platform {

// Shows `folder` in the desktop's file manager (its handler of folders). A
// desktop without one says why on stderr; nothing else happens.
void openFolder(const std::string& folder);

}  // namespace vimo::platform
