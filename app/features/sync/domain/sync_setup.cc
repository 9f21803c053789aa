#include "app/features/sync/domain/sync_setup.h"

#include <glib.h>

#include <filesystem>

namespace vimo {

std::optional<SyncSetupRefusal> checkSyncFolder(const std::string& folder) {
  if (folder.empty()) return std::nullopt;
  const std::filesystem::path path(folder);
  if (!path.is_absolute()) return SyncSetupRefusal::folderNotAbsolute;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error) || error) return SyncSetupRefusal::folderMissing;
  return std::nullopt;
}

namespace {

// The characters that turn the direction of the text around them: in a
// name shown inside another sentence ("Tracking on … since 09:30") they
// would reorder the sentence itself.
bool turnsTextAround(gunichar c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::optional<SyncSetupRefusal> checkDeviceName(const std::string& name) {
  if (g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr) == FALSE)
    return SyncSetupRefusal::nameNotText;
  const gchar* end = name.data() + name.size();
  std::size_t letters = 0;
  bool visible = false;
  for (const gchar* at = name.data(); at < end; at = g_utf8_next_char(at)) {
    const gunichar c = g_utf8_get_char(at);
    if (g_unichar_iscntrl(c) || turnsTextAround(c)) return SyncSetupRefusal::nameNotText;
    if (!g_unichar_isspace(c)) visible = true;
    ++letters;
  }
  if (!visible) return SyncSetupRefusal::nameEmpty;
  if (letters > kLongestDeviceName) return SyncSetupRefusal::nameTooLong;
  return std::nullopt;
}

}  // namespace vimo
