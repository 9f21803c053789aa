/*
 * Replaces GLib's print handlers so that text goes out as UTF-8 bytes, with typography reduced to
 * ASCII where the locale does not take UTF-8. Each print reads the environment anew in writeTo,
 * asks terminalTakesUtf8 and sends the text through forTerminal.
 */
#include "host/remote/terminal_text.h"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

bool namesUtf8(std::string_view locale) {
  const auto dot = locale.find('.');
  if (dot == std::string_view::npos) return false;
  auto codeset = locale.substr(dot + 1);
  // Drops a modifier: "fr_FR.UTF-8@euro" leaves "UTF-8". Without an "@", find returns npos and the
  // whole codeset stays.
  codeset = codeset.substr(0, codeset.find('@'));
  // The view need not end in a zero byte, so its length is passed along.
  gchar* lower = g_ascii_strdown(codeset.data(), static_cast<gssize>(codeset.size()));
  const std::string_view name(lower);
  const bool utf8 = name == "utf-8" || name == "utf8";
  g_free(lower);
  return utf8;
}

// The program's typography and its ASCII form; guillemets take the spaces
// French sets inside them.
const std::pair<std::string_view, std::string_view> kAsciiForms[] = {
    {"\u00AB\u00A0", "\""}, {"\u00AB\u202F", "\""}, {"\u00AB ", "\""}, {"\u00A0\u00BB", "\""},
    {"\u202F\u00BB", "\""}, {" \u00BB", "\""},      {"\u00AB", "\""},  {"\u00BB", "\""},
    {"\u201C", "\""},       {"\u201D", "\""},       {"\u201E", "\""},  {"\u2018", "'"},
    {"\u2019", "'"},        {"\u2026", "..."},      {"\u2013", "-"},   {"\u2014", "-"},
    {"\u00A0", " "},        {"\u202F", " "},
};

void writeTo(FILE* stream, const gchar* text) {
  const char* setting = std::getenv("LC_ALL");
  const gchar* charset = nullptr;
  g_get_charset(&charset);
  const auto out =
      forTerminal(text, terminalTakesUtf8(setting, std::getenv("LC_CTYPE"), std::getenv("LANG"),
                                          charset != nullptr ? charset : ""));
  std::fwrite(out.data(), 1, out.size(), stream);
  // Shows text that has no newline yet, and keeps the order between stdout and stderr.
  std::fflush(stream);
}

void printToStdout(const gchar* text) { writeTo(stdout, text); }
void printToStderr(const gchar* text) { writeTo(stderr, text); }

}  // namespace

bool terminalTakesUtf8(const char* lcAll, const char* lcCtype, const char* lang,
                       std::string_view libraryCharset) {
  for (const char* setting : {lcAll, lcCtype, lang}) {
    if (setting == nullptr || *setting == '\0') continue;
    if (namesUtf8(setting)) return true;
    // Only the first non-empty setting counts: with LC_ALL=C, a LANG of fr_FR.UTF-8 is not looked
    // at, and the library's character set decides.
    break;
  }
  return libraryCharset == "UTF-8";
}

std::string forTerminal(std::string_view text, bool takesUtf8) {
  if (takesUtf8) return std::string(text);
  std::string out;
  // Enough for the whole result, as no ASCII form is longer in bytes than what it replaces.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    // A space is the one ASCII character that begins a table entry; other ASCII skips the search.
    if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == ' ') {
      // The first match wins, so guillemets with their spaces must stand before the bare ones in
      // the table.
      for (const auto& [typography, ascii] : kAsciiForms) {
        if (text.substr(i, typography.size()) == typography) {
          out += ascii;
          i += typography.size();
          replaced = true;
          break;
        }
      }
    }
    // Copies a single byte; a longer character passes over several rounds, since no entry begins
    // with a continuation byte.
    if (!replaced) out += text[i++];
  }
  return out;
}

void printForTheTerminal() {
  g_set_print_handler(printToStdout);
  g_set_printerr_handler(printToStderr);
}
