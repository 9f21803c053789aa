#include "app/features/settings/presentation/settings_page.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/switch.h>
#include <gtkmm/window.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/settings/data/launch_at_startup_autostart_service.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

class SettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  }
  // The page over a real settings file, where a global shortcut can or cannot work.
  // `binding`: the shortcut as the desktop named it, if it did.
  void open(const AppLocalizations& texts, bool shortcutsWork, std::string named = {}) {
    SettingsController::Effects effects;
    available.set(shortcutsWork);
    effects.hotkeyAvailable = [this] { return &available; };
    binding.set(std::move(named));
    effects.hotkeyBinding = [this] { return &binding; };
    controller = std::make_shared<SettingsController>(settings, autostart, effects);
    page.reset();
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<SettingsPage>(controller, texts, [] {});
    window->add(page->widget());
    window->show_all();
  }
  // The switch on the shortcut's row.
  Gtk::Switch* shortcutSwitch() {
    std::vector<Gtk::Switch*> switches;
    testing::visit(page->widget(), [&](Gtk::Widget& w) {
      if (auto* s = dynamic_cast<Gtk::Switch*>(&w)) switches.push_back(s);
    });
    return switches.size() == 4 ? switches[2] : nullptr;  // login, tray, shortcut, weekly
  }
  bool shows(const std::string& text) {
    const auto all = testing::visibleTexts(page->widget());
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  testing::TempHome home;
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  std::shared_ptr<SharedPrefsSettingsRepository> settings =
      std::make_shared<SharedPrefsSettingsRepository>(
          std::make_shared<KeyValueStore>(home.root() / "settings.json", time));
  std::shared_ptr<LaunchAtStartupAutostartService> autostart =
      std::make_shared<LaunchAtStartupAutostartService>(
          [this] { return home.root(); }, [] { return std::filesystem::path("/usr/bin/vimo"); });
  // What the desktop calls the shortcut, as it would tell the program.
  Observable<std::string> binding;
  Observable<std::optional<bool>> available;
  std::shared_ptr<SettingsController> controller;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<SettingsPage> page;
};

// The idle threshold's lowest value is 10 s: shown as such, and a minute's
// step from it lands on 1 min, in both languages.
TEST_F(SettingsPageTest, TheIdleStepperShowsSecondsBelowAMinuteAndStepsOnWholeMinutes) {
  async::runUntilComplete(settings->setIdleThreshold(std::chrono::seconds(10)));
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french);
    const AppLocalizations texts = french ? frenchTexts() : englishTexts();
    open(texts, true);
    controller->onInit();  // reads the settings, as when the screen is pushed
    async::pumpMainLoop(20);
    EXPECT_TRUE(shows("10 s"));
    EXPECT_FALSE(shows("0 min"));
    const auto press = [&](const std::string& name) {
      Gtk::Button* found = nullptr;
      testing::visit(page->widget(), [&](Gtk::Widget& w) {
        auto* b = dynamic_cast<Gtk::Button*>(&w);
        if (b && b->get_accessible()->get_name() == name) found = b;
      });
      ASSERT_NE(found, nullptr) << name;
      found->clicked();
      async::pumpMainLoop(20);
    };
    const std::string label = texts.idlePauseAfter();
    press(texts.increase(label));
    EXPECT_TRUE(shows("1 min"));
    EXPECT_EQ(async::runUntilComplete(settings->idleThreshold()), std::chrono::minutes(1));
    press(texts.decrease(label));
    EXPECT_TRUE(shows("10 s"));
  }
}

// "Désactivé" has room between its buttons, and every stepper's buttons
// stand where the others' do, whatever value each shows.
TEST_F(SettingsPageTest, EveryStepperValueFitsAndTheButtonsLineUp) {
  const AppLocalizations fr = frenchTexts();
  open(fr, true);
  window->set_default_size(440, 720);
  controller->onInit();
  async::pumpMainLoop(30);
  ASSERT_TRUE(shows("Désactivé"));
  std::vector<int> minusAt;
  bool checked = false;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    auto* b = dynamic_cast<Gtk::Button*>(&w);
    if (b && b->get_accessible()->get_name().rfind("Diminuer", 0) == 0) {
      int x = 0;
      int y = 0;
      b->translate_coordinates(page->widget(), 0, 0, x, y);
      minusAt.push_back(x);
    }
    auto* label = dynamic_cast<Gtk::Label*>(&w);
    if (label && label->get_text() == "Désactivé" && label->get_width_chars() > 0) {
      int textWidth = 0;
      int textHeight = 0;
      label->get_layout()->get_pixel_size(textWidth, textHeight);
      EXPECT_GE(label->get_allocated_width(), textWidth + 8) << "room on both sides";
      checked = true;
    }
  });
  EXPECT_TRUE(checked);
  ASSERT_GE(minusAt.size(), 4u);
  for (const int x : minusAt) EXPECT_EQ(x, minusAt.front());
}

TEST_F(SettingsPageTest, WhereNoShortcutCanWorkItsSwitchIsOffLimitsAndTheRowSaysWhy) {
  const auto en = englishTexts();
  open(en, true);
  ASSERT_NE(shortcutSwitch(), nullptr);
  EXPECT_TRUE(shortcutSwitch()->get_sensitive());
  EXPECT_FALSE(shows(en.globalShortcutUnavailable()));

  open(en, false);
  EXPECT_FALSE(shortcutSwitch()->get_sensitive());
  EXPECT_TRUE(
      shows("Not available here: this desktop does not let programs take a global "
            "shortcut."));
  EXPECT_EQ(shortcutSwitch()->get_accessible()->get_description(), en.globalShortcutUnavailable());
  const auto fr = frenchTexts();
  open(fr, false);
  EXPECT_TRUE(
      shows("Indisponible ici : ce bureau ne laisse pas les programmes prendre un "
            "raccourci global."));
  EXPECT_TRUE(shows("Raccourci global démarrer/arrêter (Alt+Maj+A)"));

  // The desktop may answer only after the page is shown (a portal being
  // started): until then the switch is offered, then the row says why not.
  open(en, true);
  available.set(std::nullopt);
  EXPECT_TRUE(shortcutSwitch()->get_sensitive());
  available.set(false);
  async::pumpMainLoop(20);
  EXPECT_FALSE(shortcutSwitch()->get_sensitive());
  EXPECT_TRUE(shows(en.globalShortcutUnavailable()));
}

// Where the desktop confirmed the binding (through its own dialog), the row
// names it as the desktop does, which may not be the combination asked for.
TEST_F(SettingsPageTest, TheShortcutsRowNamesTheBindingAsTheDesktopDoes) {
  // The page keeps its texts by reference, as the window keeps them for it.
  const auto en = englishTexts();
  const auto fr = frenchTexts();
  open(en, true, "Ctrl+Alt+T");
  EXPECT_TRUE(shows("Global start/stop shortcut (Ctrl+Alt+T)"));
  EXPECT_FALSE(shows("Global start/stop shortcut (Alt+Shift+A)"));
  open(fr, true, "Ctrl+Alt+T");
  EXPECT_TRUE(shows("Raccourci global démarrer/arrêter (Ctrl+Alt+T)"));

  // Confirmed while the page is open: the row follows at once, for screen
  // readers too.
  open(en, true);
  EXPECT_TRUE(shows("Global start/stop shortcut (Alt+Shift+A)"));
  binding.set("Meta+T");
  EXPECT_TRUE(shows("Global start/stop shortcut (Meta+T)"));
  EXPECT_EQ(shortcutSwitch()->get_accessible()->get_name(), "Global start/stop shortcut (Meta+T)");
}

}  // namespace
}  // namespace vimo
