#include "app/database/sql_fold.h"

#include <glib.h>
#include <sqlite3.h>

#include <string_view>

namespace vimo::db {
namespace {

void fold(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  if (text == nullptr) {
    sqlite3_result_null(context);
    return;
  }
  const int length = sqlite3_value_bytes(values[0]);
  // Bytes that are not UTF-8 are matched as they are.
  if (g_utf8_validate(text, length, nullptr) == FALSE) {
    sqlite3_result_text(context, text, length, SQLITE_TRANSIENT);
    return;
  }
  gchar* folded = g_utf8_casefold(text, length);
  sqlite3_result_text(context, folded, -1, g_free);
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

enum class AsciiMatch { no, yes, notAscii };

// Whether `text` holds `needle` (folded), comparing ASCII letters without
// case, in one pass that gives up at the first byte beyond ASCII before a
// match: most notes are plain ASCII, and this runs for every session of ten
// years.
AsciiMatch holdsAscii(std::string_view text, std::string_view needle) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (static_cast<unsigned char>(text[at]) >= 0x80) return AsciiMatch::notAscii;
    if (at + needle.size() > text.size() || lowered(text[at]) != needle[0]) continue;
    std::size_t i = 1;
    while (i < needle.size() && lowered(text[at + i]) == needle[i]) ++i;
    // Found in plain ASCII: folding what follows cannot take it away.
    if (i == needle.size()) return AsciiMatch::yes;
  }
  return AsciiMatch::no;
}

void contains(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
  if (text == nullptr || needle == nullptr) {
    sqlite3_result_int(context, 0);
    return;
  }
  const std::string_view haystack(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0])));
  const std::string_view wanted(needle, static_cast<std::size_t>(sqlite3_value_bytes(values[1])));
  if (wanted.empty()) {
    sqlite3_result_int(context, 1);
    return;
  }
  if (const auto ascii = holdsAscii(haystack, wanted); ascii != AsciiMatch::notAscii) {
    sqlite3_result_int(context, ascii == AsciiMatch::yes ? 1 : 0);
    return;
  }
  if (g_utf8_validate(haystack.data(), static_cast<gssize>(haystack.size()), nullptr) == FALSE) {
    sqlite3_result_int(context, haystack.find(wanted) != std::string_view::npos ? 1 : 0);
    return;
  }
  gchar* folded = g_utf8_casefold(haystack.data(), static_cast<gssize>(haystack.size()));
  sqlite3_result_int(context, std::string_view(folded).find(wanted) != std::string_view::npos);
  g_free(folded);
}

}  // namespace

void addFoldFunction(SQLite::Database& connection) {
  constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  sqlite3_create_function_v2(connection.getHandle(), kFoldFunction, 1, kFlags, nullptr, &fold,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(connection.getHandle(), "vimo_contains", 2, kFlags, nullptr, &contains,
                             nullptr, nullptr, nullptr);
}

}  // namespace vimo::db
