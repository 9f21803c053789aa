/*
 * Opens a folder by handing its file URI to the desktop's default handler.
 */
#include "app/core/platform/open_folder.h"

#include <giomm/appinfo.h>
#include <glib.h>
#include <glibmm/convert.h>

namespace vimo::platform {

void openFolder(const std::string& folder) {
  try {
    // The path must be absolute: a relative one makes filename_to_uri throw, and the catch below
    // reports it.
    Gio::AppInfo::launch_default_for_uri(Glib::filename_to_uri(folder));
  } catch (const Glib::Error& error) {
    g_printerr("vimo: cannot open %s: %s\n", folder.c_str(), error.what().c_str());
  }
}

}  // namespace vimo::platform
