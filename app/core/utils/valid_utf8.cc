/*
 * Checks the text with GLib, which here also rejects embedded NUL bytes, and copies the repaired
 * buffer before freeing it.
 */
#include "app/core/utils/valid_utf8.h"

#include <glib.h>

namespace vimo {

std::string validUtf8(std::string text) {
  const auto length = static_cast<gssize>(text.size());
  if (g_utf8_validate_len(text.data(), static_cast<gsize>(length), nullptr) == TRUE) return text;
  gchar* valid = g_utf8_make_valid(text.data(), length);
  std::string out(valid);
  g_free(valid);
  return out;
}

}  // namespace vimo
