/*
 * Checks the two steps that make text fit for a terminal: deciding from the locale settings and
 * the C library's charset whether it takes UTF-8, and replacing typographic characters where it
 * does not.
 */
#include "host/remote/terminal_text.h"

#include <gtest/gtest.h>

namespace {

// The first non-empty value of LC_ALL, LC_CTYPE and LANG counts. If it names a codeset, that
// decides, even against the library; "C" and "POSIX" name none, so the charset does.
TEST(TerminalTextTest, TheLocalesNamedCodesetOrTheLibrarysDecidesWhetherUtf8GoesOut) {
  const struct {
    const char *lcAll, *lcCtype, *lang;
    const char* charset;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "C", "ANSI_X3.4-1968", false},
      {nullptr, nullptr, "fr_FR.UTF-8", "ANSI_X3.4-1968", true},  // not generated here
      {"C", nullptr, "fr_FR.UTF-8", "ANSI_X3.4-1968", false},     // LC_ALL wins
      {"", "C.utf8", "C", "ANSI_X3.4-1968", true},
      {nullptr, nullptr, "de_DE.ISO-8859-1@euro", "ISO-8859-1", false},
      {nullptr, nullptr, nullptr, "UTF-8", true},
      {nullptr, nullptr, "POSIX", "UTF-8", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminalTakesUtf8(c.lcAll, c.lcCtype, c.lang, c.charset), c.utf8)
        << (c.lang ? c.lang : "(no LANG)") << " / " << c.charset;
  }
}

// The no-break spaces inside the French quotes go with them, or the plain quotes would stand apart
// from the name.
TEST(TerminalTextTest, AnAsciiTerminalGetsPlainQuotesAndKeepsEveryOtherCharacter) {
  const struct {
    std::string text, ascii;
  } cases[] = {
      {"There is no active project named \u201CNowhere\u201D.",
       "There is no active project named \"Nowhere\"."},
      {"Aucun projet actif ne s\u2019appelle \u00AB\u00A0Nowhere\u00A0\u00BB.",
       "Aucun projet actif ne s'appelle \"Nowhere\"."},
      {"Rapport enregistr\u00E9 \u2026 \u2013 \u65E5\u672C",
       "Rapport enregistr\u00E9 ... - \u65E5\u672C"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forTerminal(c.text, false), c.ascii);
    EXPECT_EQ(forTerminal(c.text, true), c.text) << "UTF-8 goes out as it is";
  }
}

}  // namespace
