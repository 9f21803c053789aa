/*
 * Types into the one-line words entry inside a real GTK window and checks both what the widget
 * shows and what `tracking` then holds. Each test builds the field over the fixture's tracking,
 * puts it in a window, opens a session with playTarget() and only then types. Changes reach the
 * widget or the tracking through the main loop, so settle() or a pumping loop comes before the
 * checks that depend on them. The second test also gives the field a lookup into the session
 * history, from which its proposals come.
 */
#include "app/features/time_tracking/presentation/session_words_field.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/history/data/session_history_repository_impl.h"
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
    // GTEST_SKIP returns from SetUp() before the base fixture is set up. googletest then leaves
    // out the test body but still calls TearDown(), which therefore has to cope with both pointers
    // being null.
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    TrackingFixture::SetUp();
  }
  void TearDown() override {
    // The field and its window go before the base fixture takes down the tracking that the field
    // was built on.
    field.reset();
    window.reset();
    TrackingFixture::TearDown();
  }
  // Finds the entry by walking the tree below the field's root widget, so the tests need no
  // accessor in the field itself. `field` must be built first, and the tree must hold an entry,
  // because the result is dereferenced.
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
  // gdk_event_free() releases the event's window, so the event needs a reference of its own;
  // without g_object_ref it would drop one that belongs to the entry. The window exists only
  // because show_all() has realized the entry.
  key->key.window = GDK_WINDOW(g_object_ref(entry().get_window()->gobj()));
  key->key.keyval = GDK_KEY_BackSpace;
  gtk_widget_event(GTK_WIDGET(entry().gobj()), key);
  gdk_event_free(key);
  settle();
  EXPECT_EQ(tracking->words().get(), SessionWords{});

  // One character over the limit of 500. The words were emptied just above, so the check below
  // also shows that no shortened note is stored.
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

// Taking a proposal fills the words and moves the running session to the
// target they were last used with, from its start.
TEST_F(SessionWordsFieldTest, TakingAProposalSetsTheWordsAndSwitchesTheTarget) {
  const auto client = await(projects->create({std::nullopt, "Client", std::nullopt, false}));
  const auto start = LocalDateTime::local(2026, 12, 14, 9);
  // The earlier session the proposal is drawn from: it ties the note and the tag "call" to the
  // project just created, with no task.
  await(sessions->saveSession({std::nullopt, start, start + std::chrono::minutes(30),
                               std::chrono::minutes(30), Duration(0), client, std::nullopt,
                               SessionWords{"Call with the designer", {"call"}}}));
  auto history = std::make_shared<SessionHistoryRepositoryImpl>(database, time);
  const AppLocalizations en = englishTexts();
  window = std::make_unique<Gtk::Window>();
  // The callback holds its own shared_ptr to the history, so the repository lives as long as the
  // field may ask it.
  field = std::make_unique<SessionWordsField>(tracking, en, [history](std::string typed) {
    return history->earlierWords(std::move(typed), SessionWordsField::kProposals);
  });
  window->add(field->widget());
  window->show_all();
  // Starts on another target than the saved session's, so that isTrackingTarget(client) at the end
  // shows a real switch.
  await(tracking->playTarget(99, std::nullopt));
  settle();
  const auto opened = tracking->openSince();
  entry().grab_focus();
  entry().set_text("desig");
  auto completion = entry().get_completion();
  ASSERT_TRUE(completion);
  auto model = completion->get_model();
  // The proposals arrive asynchronously after the text changes. The loop stops at the first row or
  // after 1000 rounds, and the assertion below reports the case where none came.
  for (int i = 0; i < 1000 && model->children().size() == 0; ++i) async::pumpMainLoop(1, 2'000);
  ASSERT_EQ(model->children().size(), 1u);
  Glib::ustring shown;
  model->children().begin()->get_value(0, shown);
  EXPECT_EQ(shown, "Call with the designer #call  —  Client");
  // As a click or Enter on the proposal does.
  gboolean handled = FALSE;
  auto first = model->children().begin();
  // Emits the completion's own signal, since no popup row is clicked here. A handler that returns
  // TRUE keeps GTK's default one from copying the row's text into the entry, hence the check on
  // `handled`.
  g_signal_emit_by_name(completion->gobj(), "match-selected", model->gobj(), first.gobj(),
                        &handled);
  EXPECT_TRUE(handled);
  settle();
  EXPECT_EQ(tracking->words().get(), (SessionWords{"Call with the designer", {"call"}}));
  EXPECT_TRUE(tracking->isTrackingTarget(client, std::nullopt));
  EXPECT_EQ(tracking->openSince(), opened) << "from its start, not a new session";
}

}  // namespace
}  // namespace vimo
