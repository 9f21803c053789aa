/*
 * Decodes an icon file into a pixbuf of the requested size: a PNG is read whole into memory and
 * fed to a loader told its type, other files are left to gdk-pixbuf.
 */
#include "host/plugins/png_icon.h"

GdkPixbuf* loadIcon(const std::string& path, int size, GError** error) {
  if (!g_str_has_suffix(path.c_str(), ".png")) {
    return gdk_pixbuf_new_from_file_at_size(path.c_str(), size, size, error);
  }
  gchar* bytes = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &length, error)) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", error);
  GdkPixbuf* icon = nullptr;
  if (loader != nullptr) {
    gdk_pixbuf_loader_set_size(loader, size, size);
    const bool read =
        gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes), length, error);
    // Closed even after a failed write, which is how the loader is released.
    const bool closed = gdk_pixbuf_loader_close(loader, read ? error : nullptr);
    GdkPixbuf* decoded = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    // The loader owns the decoded pixbuf, so a reference is taken before the loader goes; that
    // reference is the caller's to release.
    if (decoded != nullptr) icon = GDK_PIXBUF(g_object_ref(decoded));
    g_object_unref(loader);
  }
  g_free(bytes);
  return icon;
}
