/*
 * Drives the sync rows of the settings as a user would, by clicking buttons and typing in the
 * entry, and checks both the visible texts and what the service holds afterwards. The fixture
 * builds one service over a temporary home, and open() puts a fresh panel on it in a window of its
 * own. The helpers find widgets by type, accessible name or shown text. The same service serves
 * the English and the French pass, so the first pass has to leave its settings as it found them.
 */
#include "app/features/sync/presentation/sync_panel.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "tests/fakes/fake_time.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// The settings' sync rows over a real service, settings file and database;
// the system's folder dialog answers as scripted.
class SyncPanelTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    std::filesystem::create_directories(folder());
    service->onInit();
  }
  // Runs after a skipped SetUp too, when panel and window are still null, which reset() accepts.
  // The panel goes first, while its window and service still exist.
  void TearDown() override {
    panel.reset();
    window.reset();
    if (service) service->close();
  }
  std::filesystem::path folder() const { return home.root() / "Shared"; }

  void open(const AppLocalizations& texts) {
    // On a second call the old panel goes before the assignment below destroys the window that
    // holds its widget.
    panel.reset();
    window = std::make_unique<Gtk::Window>();
    panel =
        std::make_unique<SyncPanel>(service, texts, dialogs, time, time,
                                    [this](const std::string& text, std::optional<MessageAction>) {
                                      messages.push_back(text);
                                    });
    window->add(panel->widget());
    window->show_all();
  }
  template <class W>
  std::vector<W*> all() {
    std::vector<W*> found;
    testing::visit(panel->widget(), [&](Gtk::Widget& w) {
      if (auto* each = dynamic_cast<W*>(&w)) found.push_back(each);
    });
    return found;
  }
  // Matches the start of the accessible name, so a label followed by more text is still found;
  // null when no visible button fits.
  Gtk::Button* named(const std::string& name) {
    for (auto* button : all<Gtk::Button>()) {
      if (button->get_visible() && button->get_accessible() &&
          button->get_accessible()->get_name().rfind(name, 0) == 0)
        return button;
    }
    return nullptr;
  }
  bool shows(const std::string& text) {
    // Compares whole texts, so "Shared" is not found inside a longer path.
    const auto texts = testing::visibleTexts(panel->widget());
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Members are built in the order declared: the store and the service take this clock, so it
  // stays ahead of them.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 9)};
  std::shared_ptr<KeyValueStore> store =
      std::make_shared<KeyValueStore>(home.root() / "settings.json", time);
  std::shared_ptr<SyncService> service = std::make_shared<SyncService>(SyncService::Dependencies{
      openDatabase(),
      std::make_shared<StoredSessionsFeed>(),
      std::make_shared<SyncSettings>(store, [] { return std::string("desktop"); }),
      &time,
      &time,
      {},
      {},
      {},
      {}});
  std::shared_ptr<testing::ScriptedDialogs> dialogs = std::make_shared<testing::ScriptedDialogs>();
  // Grows over both passes, so a test looks at the last entry.
  std::vector<std::string> messages;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<SyncPanel> panel;
};

TEST_F(SyncPanelTest, AFolderChosenANameRefusedAndSyncStoppedInEitherLanguage) {
  for (const bool french : {false, true}) {
    SCOPED_TRACE(french);
    const auto texts = french ? frenchTexts() : englishTexts();
    open(texts);
    EXPECT_TRUE(shows(texts.noSyncFolder()));
    EXPECT_TRUE(shows(texts.syncOffHint()));
    EXPECT_EQ(named(texts.stopSyncing()), nullptr) << "nothing to stop";

    // The scripted answer must be in place before the click that opens the dialog.
    dialogs->path = folder().string();
    ASSERT_NE(named(texts.syncFolderLabel()), nullptr);
    named(texts.syncFolderLabel())->clicked();
    EXPECT_EQ(dialogs->titles.back(), texts.chooseSyncFolder());
    EXPECT_EQ(service->setup().get().folder, folder().string());
    EXPECT_TRUE(shows("Shared")) << "the folder's own name";
    EXPECT_TRUE(shows(texts.nothingReceivedYet()));

    auto* name = all<Gtk::Entry>().at(0);
    EXPECT_EQ(name->get_text(), "desktop");
    // Spaces alone count as empty: the name is refused and the entry returns to the stored one.
    name->set_text("   ");
    name->activate();
    EXPECT_EQ(messages.back(), texts.deviceNameEmpty());
    EXPECT_EQ(name->get_text(), "desktop") << "the name it keeps";
    name->set_text("Bureau");
    name->activate();
    EXPECT_EQ(service->setup().get().deviceName, "Bureau");

    ASSERT_NE(named(texts.stopSyncing()), nullptr);
    named(texts.stopSyncing())->clicked();
    EXPECT_FALSE(service->setup().get().on());
    EXPECT_TRUE(shows(texts.syncOffHint()));
    // Puts "desktop" back in place of "Bureau", which the French pass would otherwise find in the
    // entry.
    ASSERT_EQ(service->configure(std::nullopt, "desktop"), std::nullopt);
  }
}

}  // namespace
}  // namespace vimo
