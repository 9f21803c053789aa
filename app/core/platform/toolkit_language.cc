#include "app/core/platform/toolkit_language.h"

#include <glib.h>
#include <libintl.h>

namespace vimo::platform {

void useToolkitLanguage(const std::string& code) {
  // A variable that exists is replaced in place (its array of variables is
  // not reallocated under a thread that may be reading it); the start-up
  // created it before any thread began. Where it could not, the toolkit
  // keeps the desktop's language.
  if (g_getenv("LANGUAGE") == nullptr) return;
  g_setenv("LANGUAGE", code.c_str(), TRUE);
  // gettext keeps the words it found until its catalogues are said to have
  // changed, which naming the default domain again does (GNU gettext's
  // documented way to switch languages at run time).
  if (const char* domain = textdomain(nullptr)) {
    const std::string same = domain;
    textdomain(same.c_str());
  }
}

}  // namespace vimo::platform
