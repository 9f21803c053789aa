#include "app/core/platform/toolkit_language.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <gtest/gtest.h>

#include <clocale>

namespace vimo {
namespace {

// The file chooser's own words follow the interface language, whatever the
// desktop's, once the start-up has made LANGUAGE exist.
TEST(ToolkitLanguageTest, GtksOwnWordsFollowTheInterfaceLanguage) {
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  if (!g_file_test("/usr/share/locale/fr/LC_MESSAGES/gtk30.mo", G_FILE_TEST_EXISTS))
    GTEST_SKIP() << "GTK's French translations are not installed";
  g_setenv("LANGUAGE", "", TRUE);  // as the program's start leaves it
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "_Cancel");
  platform::useToolkitLanguage("fr");
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "A_nnuler");
  platform::useToolkitLanguage("en");
  EXPECT_STREQ(g_dgettext("gtk30", "_Cancel"), "_Cancel");
  g_unsetenv("LANGUAGE");
  platform::useToolkitLanguage("fr");
  EXPECT_EQ(g_getenv("LANGUAGE"), nullptr) << "never created after the start";
}

}  // namespace
}  // namespace vimo
