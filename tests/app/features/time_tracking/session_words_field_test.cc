#include "app/features/time_tracking/presentation/session_words_field.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "tests/support/texts.h"
#include "tests/support/tracking_fixture.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// The main screen's one line: typed, kept at Enter with "#word" as chips, a
// chip clicked or Backspace in the empty field takes a tag away; hidden while
// nothing runs.
class SessionWordsFieldTest : public testing::TrackingFixture {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    TrackingFixture::SetUp();
  }
  void TearDown() override {
    field.reset();
    window.reset();
    TrackingFixture::TearDown();
  }
  Gtk::Entry& entry() {
    Gtk::Entry* found = nullptr;
    testing::visit(field->widget(), [&](Gtk::Widget& w) {
      if (auto* e = dynamic_cast<Gtk::Entry*>(&w)) found = e;
    });
    return *found;
  }
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<SessionWordsField> field;
};

TEST_F(SessionWordsFieldTest, KeepsTheNoteAtEnterWithItsTagsAsChips) {
  const AppLocalizations fr = frenchTexts();
  window = std::make_unique<Gtk::Window>();
  field = std::make_unique<SessionWordsField>(tracking, fr);
  window->add(field->widget());
  window->show_all();
  EXPECT_FALSE(entry().get_sensitive()) << "nothing runs";
  EXPECT_EQ(field->widget().get_opacity(), 0.0) << "its room kept, nothing shown";
  await(tracking->playTarget(1, std::nullopt));
  settle();
  EXPECT_TRUE(entry().get_sensitive());
  EXPECT_EQ(field->widget().get_opacity(), 1.0);
  EXPECT_EQ(entry().get_placeholder_text(), "Sur quoi travaillez-vous\u00a0?");

  entry().set_text("Appel avec la designer #client #appel");
  entry().activate();
  settle();
  EXPECT_EQ(tracking->words().get(), (SessionWords{"Appel avec la designer", {"client", "appel"}}));
  EXPECT_EQ(entry().get_text(), "Appel avec la designer") << "the tags went to the chips";
  auto* chip = testing::buttonLabelled(field->widget(), "#client  ×");
  ASSERT_NE(chip, nullptr);
  EXPECT_EQ(chip->get_accessible()->get_name(), "Retirer l’étiquette «\u00a0client\u00a0»");
  chip->clicked();
  settle();
  EXPECT_EQ(tracking->words().get().tags, (std::vector<std::string>{"appel"}));

  // Backspace in an empty field takes the last tag.
  entry().set_text("");
  entry().activate();
  settle();
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = GDK_WINDOW(g_object_ref(entry().get_window()->gobj()));
  key->key.keyval = GDK_KEY_BackSpace;
  gtk_widget_event(GTK_WIDGET(entry().gobj()), key);
  gdk_event_free(key);
  settle();
  EXPECT_EQ(tracking->words().get(), SessionWords{});

  entry().set_text(std::string(501, 'x'));
  entry().activate();
  settle();
  EXPECT_TRUE(testing::widgetWithText(field->widget(),
                                      "Une note contient au plus 500 caractères.") != nullptr);
  EXPECT_EQ(tracking->words().get(), SessionWords{}) << "refused, nothing kept";
  await(tracking->stop());
  settle();
  EXPECT_FALSE(entry().get_sensitive());
}

}  // namespace
}  // namespace vimo
