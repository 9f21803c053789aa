/*
 * Checks the path from a compiled gettext catalogue to the words on screen. PluralRule parses the
 * Plural-Forms header and maps a number to a form, MessageCatalogue reads the .mo bytes and looks
 * texts up, and Translations finds the catalogues in a folder and chooses a language. Two tests
 * compile small catalogues with msgfmt, which must therefore be on the PATH. A missing translation
 * falls back to the English text, while an unreadable catalogue raises an error or a message
 * naming the file.
 */
#include "app/core/l10n/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/l10n/plural_rule.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

TEST(PluralRuleTest, PicksTheFormTheLanguagesRuleGives) {
  struct Case {
    const char* header;
    // One expected form for each number in the loop below, in the same order; a number added there
    // needs a value in every row.
    std::vector<int> formsFor0To5And11And22And101;
  };
  // Polish, traced: 22 ends in 2 and 22 % 100 is at least 20, so form 1; 11 ends in 1 and falls
  // through to form 2. With plural=n and two forms, 1 gives form 1, but 2 is out of range and
  // gives 0. Dividing by zero must end in form 0 too, not in a crash.
  const std::vector<Case> cases = {
      {"nplurals=2; plural=(n != 1);", {1, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=2; plural=(n > 1);", {0, 0, 1, 1, 1, 1, 1, 1, 1}},
      {"nplurals=1; plural=0;", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Polish: three forms, with a rule that needs every operator class.
      {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
       {2, 0, 1, 1, 1, 2, 2, 1, 2}},
      // A rule naming a form the catalogue lacks falls back to the first.
      {"nplurals=2; plural=n;", {0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"nplurals=2; plural=!(n == 1) * (n / 0);", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto rule = PluralRule::parse(c.header);
    std::vector<int> forms;
    for (unsigned long n : {0UL, 1UL, 2UL, 3UL, 4UL, 5UL, 11UL, 22UL, 101UL}) {
      forms.push_back(rule.formFor(n));
    }
    EXPECT_EQ(forms, c.formsFor0To5And11And22And101) << c.header;
  }
}

// In turn: no rule, no count, a count that is no number, an unclosed bracket, a "?" without its
// ":", a function call, and a count that is too large. Each must throw while parsing, before any
// number is looked up.
TEST(PluralRuleTest, RefusesRulesItCannotRead) {
  for (const char* header :
       {"nplurals=2;", "plural=(n != 1);", "nplurals=x; plural=n;", "nplurals=2; plural=(n != 1;",
        "nplurals=2; plural=n ? 1;", "nplurals=2; plural=system(n);", "nplurals=99; plural=n;"}) {
    EXPECT_THROW(PluralRule::parse(header), std::invalid_argument) << header;
  }
}

TEST(MessageCatalogueTest, TranslatesPlainTextsContextsAndPluralsFromACompiledCatalogue) {
  testing::TempHome dir;
  const auto po = dir.root() / "de.po";
  // The stream is a temporary, closed at the end of this statement, so msgfmt finds the whole file
  // on disk. "Stop" stands in it twice, told apart only by the context.
  std::ofstream(po) << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                       "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
                       "msgid \"Stop\"\nmsgstr \"Anhalten\"\n\n"
                       "msgctxt \"status\"\nmsgid \"Stop\"\nmsgstr \"HALT\"\n\n"
                       "msgid \"Untranslated\"\nmsgstr \"\"\n\n"
                       "msgid \"%d session\"\nmsgid_plural \"%d sessions\"\n"
                       "msgstr[0] \"%d Sitzung\"\nmsgstr[1] \"%d Sitzungen\"\n";
  const auto mo = dir.root() / "de.mo";
  ASSERT_EQ(std::system(("msgfmt -o " + mo.string() + " " + po.string()).c_str()), 0);
  const auto catalogue = MessageCatalogue::load(mo);
  EXPECT_EQ(catalogue.text("Stop"), "Anhalten");
  EXPECT_EQ(catalogue.text("Stop", "status"), "HALT");
  // msgfmt leaves out entries with an empty translation, so this one and "Never seen" take the
  // same way back to the text asked for.
  EXPECT_EQ(catalogue.text("Untranslated"), "Untranslated");
  EXPECT_EQ(catalogue.text("Never seen"), "Never seen");
  EXPECT_EQ(catalogue.plural("%d session", "%d sessions", 1), "%d Sitzung");
  // 0 != 1 is true, so zero takes form 1, the plural. The placeholder comes back unfilled.
  EXPECT_EQ(catalogue.plural("%d session", "%d sessions", 0), "%d Sitzungen");
  // With no entry to apply the catalogue's rule to, the two English texts given are chosen
  // between: the singular for 1, the plural for 7.
  EXPECT_EQ(catalogue.plural("%d visit", "%d visits", 1), "%d visit");
  EXPECT_EQ(catalogue.plural("%d visit", "%d visits", 7), "%d visits");
}

TEST(MessageCatalogueTest, NamesTheFileItCannotRead) {
  const std::string valid = [] {
    testing::TempHome dir;
    const auto po = dir.root() / "x.po";
    std::ofstream(po) << "msgid \"a\"\nmsgstr \"b\"\n";
    const auto mo = dir.root() / "x.mo";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns a
    // string.
    EXPECT_EQ(std::system(("msgfmt -o " + mo.string() + " " + po.string()).c_str()), 0);
    std::ifstream in(mo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_NO_THROW(MessageCatalogue::parse(valid, "x.mo"));
  std::string badMagic = valid;
  badMagic[0] = 'X';
  std::string outside = valid;
  // A .mo header takes 28 bytes, and a table entry is a 4-byte length followed by a 4-byte offset,
  // so 28 + 4 is where the first offset begins.
  outside[28 + 4] = '\x7f';  // the first entry's offset points past the end
  // 20 bytes end inside the header. 40 bytes keep the header but cut the tables, which for one
  // entry reach 28 + 8 + 8 = 44.
  for (const auto& bytes : {valid.substr(0, 20), badMagic, valid.substr(0, 40), outside}) {
    try {
      MessageCatalogue::parse(bytes, "broken.mo");
      ADD_FAILURE() << "read a broken catalogue";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("broken.mo"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(MessageCatalogue::load("/nonexistent/fr.mo"), std::runtime_error);
}

TEST(TranslationsTest, TheShippedFrenchCatalogueSpeaksAsTheInterfaceMust) {
  const auto en = englishTexts();
  const auto fr = frenchTexts();
  struct Case {
    std::string english, french;
  };
  // Paired by index with the list below, so both must keep the same order. Zero sessions is there
  // because the languages differ: plural in English, singular in French.
  const std::vector<Case> cases = {
      {en.startTracking(), fr.startTracking()},
      {en.weeklyBody("03:00:00", 1), fr.weeklyBody("03:00:00", 1)},
      {en.weeklyBody("03:00:00", 0), fr.weeklyBody("03:00:00", 0)},
      {en.weeklyBody("12:30:00", 14), fr.weeklyBody("12:30:00", 14)},
      {en.noTaskNamed("Relecture", "Écriture"), fr.noTaskNamed("Relecture", "Écriture")},
      {en.closeToTray(), fr.closeToTray()},
      {en.globalShortcut(), fr.globalShortcut()},
      {en.statusRunning(), fr.statusRunning()},
      {en.minutesValue(45), fr.minutesValue(45)},
      {en.languageName(), fr.languageName()},
      {en.back(), fr.back()},
  };
  const std::vector<Case> expected = {
      {"Start tracking", "Démarrer le suivi"},
      {"Last week: 03:00:00 across 1 session.", "Semaine passée : 03:00:00 sur 1 session."},
      {"Last week: 03:00:00 across 0 sessions.", "Semaine passée : 03:00:00 sur 0 session."},
      {"Last week: 12:30:00 across 14 sessions.", "Semaine passée : 12:30:00 sur 14 sessions."},
      {"The project “Écriture” has no active task named “Relecture”.",
       "Le projet « Écriture » n’a aucune tâche active nommée « Relecture »."},  // no-break spaces
      {"Close to tray", "Réduire dans la zone de notification"},
      {"Global start/stop shortcut (Alt+Shift+A)", "Raccourci global démarrer/arrêter (Alt+Maj+A)"},
      {"REC", "En cours"},
      {"45 min", "45 min"},
      {"English", "Français"},
      {"Back", "Retour"},
  };
  ASSERT_EQ(cases.size(), expected.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(cases[i].english, expected[i].english);
    EXPECT_EQ(cases[i].french, expected[i].french);
  }
}

TEST(TranslationsTest, AFolderWithoutCataloguesSpeaksEnglishAndABrokenOneSaysWhy) {
  testing::TempHome dir;
  const Translations none(dir.root() / "missing");
  EXPECT_EQ(none.languages(), std::vector<std::string>{"en"});
  EXPECT_EQ(none.resolve("fr", "fr_FR.UTF-8"), "en");
  EXPECT_EQ(none.lookup("fr")->startTracking(), "Start tracking");

  // Language folder, then LC_MESSAGES, then the catalogue: the layout in which Translations looks
  // for languages.
  std::filesystem::create_directories(dir.root() / "de" / "LC_MESSAGES");
  std::ofstream(dir.root() / "de" / "LC_MESSAGES" / "vimo-vimo.mo") << "not a catalogue";
  const Translations broken(dir.root());
  // "de" is listed although its catalogue is unreadable: finding a language does not involve
  // reading it. The failure shows at lookup(), which reports it on stderr and still gives English
  // texts, so the capture starts just before that call.
  EXPECT_EQ(broken.languages(), (std::vector<std::string>{"de", "en"}));
  EXPECT_EQ(broken.resolve("system", "de_AT.UTF-8"), "de");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(broken.lookup("de")->stop(), "Stop");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("vimo-vimo.mo cannot be read"),
            std::string::npos);
}

}  // namespace
}  // namespace vimo
