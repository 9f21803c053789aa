/*
 * Drives the History page as a person would, through real GTK widgets over the fixture's database
 * and clock, and reads the result back from the labels on screen. A test stores sessions or starts
 * tracking first, then calls open(), which loads the controller and only then builds the page in a
 * window. Menus and dialogs live outside the page's own tree, so two helpers look for them among
 * GTK's toplevel windows. Saves and refreshes finish on the main loop, so a test turns that loop a
 * bounded number of times until the expected state appears, then asserts it; a change that never
 * comes ends as a failed expectation.
 */
#include "app/features/history/presentation/history_page.h"

#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/searchentry.h>
#include <gtkmm/window.h>

#include "app/features/history/data/session_history_repository_impl.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_fixture.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

using std::chrono::minutes;

class HistoryPageTest : public testing::TrackingFixture {
 protected:
  // The display check comes first, so a skipped test builds neither the fixture nor the
  // controller. TearDown still runs after a skip, with page and window null.
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    TrackingFixture::SetUp();
    controller = std::make_shared<HistoryController>(HistoryController::Dependencies{
        std::make_shared<SessionHistoryRepositoryImpl>(database, time),
        projects,
        tasks,
        tracking,
        std::make_shared<StoredSessionsFeed>(),
        &time,
        {}});
  }
  // The page goes before the window that contains its widget, and both go before the base fixture
  // is taken down.
  void TearDown() override {
    page.reset();
    window.reset();
    TrackingFixture::TearDown();
  }
  // Stores a session of which the last counted minute is idle and the rest active: store(8, 30,
  // 92, p) runs from 08:30 to 10:02 with 91 minutes active and 1 idle. The parameter hides the
  // file's `minutes` alias, hence the full std::chrono names in the body.
  void store(int hour, int minute, int minutes, std::optional<std::int64_t> projectId) {
    const auto start = LocalDateTime::local(2026, 12, 15, hour, minute);
    await(sessions->saveSession({std::nullopt, start, start + std::chrono::minutes(minutes),
                                 std::chrono::minutes(minutes - 1), std::chrono::minutes(1),
                                 projectId, std::nullopt}));
  }
  // May be called again to show the page in another language with the same controller. Tests reset
  // page before that, because the window is replaced first and would otherwise go while the old
  // page is still in it.
  void open(const AppLocalizations& texts) {
    controller->onInit();
    // Each turn blocks until the loop has something to dispatch. Waiting here means the page is
    // built from loaded entries.
    for (int i = 0; i < 1000 && controller->loading().get(); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<HistoryPage>(
        controller, texts, [] {}, nullptr);
    window->add(page->widget());
    // GTK 3 widgets start hidden, and the helpers below read visible text only.
    window->show_all();
  }
  std::vector<std::string> texts() { return testing::visibleTexts(page->widget()); }
  // Matches a whole label, not a part of one, and reads the tree afresh on each call, so it can
  // serve as a wait condition.
  bool has(const std::string& text) { return has(texts(), text); }
  static bool has(const std::vector<std::string>& all, const std::string& text) {
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // rfind with position 0 tests the start of the label only, so "Active " counts one line per
  // listed session whatever its times are.
  std::size_t count(const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& t : texts()) n += t.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::shared_ptr<HistoryController> controller;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<HistoryPage> page;
};

TEST_F(HistoryPageTest, ListsTheDaysSessionsWithTheirTargetsTimesAndTotalInBothLanguages) {
  const auto writing = await(projects->create({std::nullopt, "Écriture", std::nullopt, false}));
  // Active time is 91 minutes here and 29 in the next session, which gives the 02:00:00 total; the
  // two idle minutes are left out.
  store(8, 30, 92, writing);
  store(13, 0, 30, std::nullopt);
  const auto en = englishTexts();
  open(en);
  for (const char* text : {"08:30\u00a0–\u00a010:02", "Écriture", "Active 01:31:00 · idle 00:01:00",
                           "13:00\u00a0–\u00a013:30", "No project", "Total: 02:00:00"}) {
    EXPECT_TRUE(has(text)) << text;
  }
  page.reset();
  const auto fr = frenchTexts();
  open(fr);
  for (const char* text :
       {"Actif 01:31:00 · inactif 00:01:00", "Sans projet", "Total : 02:00:00"}) {
    EXPECT_TRUE(has(text)) << text;
  }
  // The day before: nothing stored.
  controller->previousDay();
  // Waits on the controller's entries, since stepping back a day loads them asynchronously.
  for (int i = 0; i < 1000 && !controller->entries().get().empty(); ++i) {
    g_main_context_iteration(nullptr, TRUE);
  }
  EXPECT_TRUE(has("Aucune session ce jour-là"));
  EXPECT_TRUE(has("Total : 00:00:00"));
}

// The running session is listed under what it tracks, whether the projects
// arrive before the entries or after, and follows a switch of target.
TEST_F(HistoryPageTest, TheRunningSessionIsListedUnderItsProjectAndTask) {
  const auto writing = await(projects->create({std::nullopt, "Writing", std::nullopt, false}));
  const auto chapter = await(tasks->create({std::nullopt, writing, "Chapter 2", false}));
  const auto notes = await(tasks->create({std::nullopt, writing, "Notes", false}));
  // Tracking starts before the page opens, so the running session must get its names from projects
  // and tasks that load on their own.
  await(tracking->playTarget(writing, chapter));
  pass(seconds(3));
  const auto en = englishTexts();
  open(en);
  async::pumpMainLoop(30);
  EXPECT_TRUE(has("Writing / Chapter 2"));
  // The fallback label must be gone once the names are known, not merely joined by the right one.
  EXPECT_FALSE(has("No project"));
  // Called while a session runs, this switches its target; the open page has to follow without
  // being rebuilt.
  await(tracking->playTarget(writing, notes));
  async::pumpMainLoop(30);
  EXPECT_TRUE(has("Writing / Notes")) << ::testing::PrintToString(texts());
}

// Among every window, hidden ones too: the page's menus and dialogs.
Gtk::MenuItem* anyMenuItem(const std::string& label) {
  // The walk does not stop at a match, so the last item with this label wins. With two pages alive
  // it could return an item of the wrong one.
  Gtk::MenuItem* found = nullptr;
  for (auto* top : Gtk::Window::list_toplevels()) {
    // The final false takes the walk into hidden widgets as well: a menu that has not been opened
    // is not visible, yet its items can be activated.
    testing::visit(
        *top,
        [&](Gtk::Widget& w) {
          if (auto* item = dynamic_cast<Gtk::MenuItem*>(&w); item && item->get_label() == label)
            found = item;
        },
        false);
  }
  return found;
}

// Looks before each turn of the loop, so a dialog already on screen is returned at once. Gives
// null when none with this title shows up within 1000 turns.
Gtk::Dialog* dialogTitled(const std::string& title) {
  for (int i = 0; i < 1000; ++i) {
    for (auto* top : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<Gtk::Dialog*>(top);
          d && d->get_visible() && d->get_title() == title)
        return d;
    }
    // Does not block, so a dialog that never opens ends in null instead of a hang.
    g_main_context_iteration(nullptr, FALSE);
  }
  return nullptr;
}

// A start forgotten at 09:30 and the wrong project: both mended from the
// running session's menu while it runs.
TEST_F(HistoryPageTest, TheRunningSessionsStartAndTargetAreCorrectedFromItsMenu) {
  const auto writing = await(projects->create({std::nullopt, "Writing", std::nullopt, false}));
  const auto reading = await(projects->create({std::nullopt, "Reading", std::nullopt, false}));
  // Ends at 09:20, which sets the earliest start the running session may be given below.
  store(9, 0, 20, std::nullopt);
  await(tracking->playTarget(writing, std::nullopt));
  pass(seconds(3));
  const auto fr = frenchTexts();
  open(fr);
  EXPECT_NE(anyMenuItem("Commencé plus tôt…"), nullptr);
  EXPECT_NE(anyMenuItem("Changer de cible…"), nullptr);
  // Drops the French page so that the menu lookups below find the English one's items.
  page.reset();
  const auto en = englishTexts();
  open(en);
  async::pumpMainLoop(30);
  // A running session has no end yet, so its label stops after the dash.
  EXPECT_TRUE(has("10:00 –"));

  auto* earlier = anyMenuItem("Started earlier…");
  ASSERT_NE(earlier, nullptr);
  earlier->activate();
  auto* dialog = dialogTitled("Started earlier");
  ASSERT_NE(dialog, nullptr);
  Gtk::Entry* entry = nullptr;
  testing::visit(*dialog, [&](Gtk::Widget& w) {
    if (auto* e = dynamic_cast<Gtk::Entry*>(&w)) entry = e;
  });
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->get_text(), "10:00");
  entry->set_text("09:10");
  entry->activate();
  // 09:10 falls inside the stored 09:00–09:20 session, so the dialog stays open and says why.
  EXPECT_TRUE(dialog->get_visible()) << "refused: the stored session ends at 09:20";
  const auto said = testing::visibleTexts(*dialog);
  EXPECT_NE(std::find(said.begin(), said.end(), "The previous session ends at 09:20."), said.end());
  entry->set_text("09:30");
  entry->activate();
  // The clock stands at 10:00:03, three seconds after the start, so less 30 minutes and 3 seconds
  // it gives 09:30:00.
  for (int i = 0; i < 1000 && tracking->openSince() != time.now() - minutes(30) - seconds(3); ++i)
    g_main_context_iteration(nullptr, FALSE);
  settle();
  async::pumpMainLoop(30);
  EXPECT_EQ(tracking->openSince(), LocalDateTime::local(2026, 12, 15, 9, 30));
  // Moving the start back adds the forgotten half hour to the 3 seconds already counted.
  EXPECT_EQ(tracking->elapsed().get(), minutes(30) + seconds(3));
  EXPECT_TRUE(has("09:30 –")) << ::testing::PrintToString(texts());

  auto* switchItem = anyMenuItem("Switch target…");
  ASSERT_NE(switchItem, nullptr);
  switchItem->activate();
  auto* chooser = dialogTitled("Switch target");
  ASSERT_NE(chooser, nullptr);
  Gtk::ComboBoxText* project = nullptr;
  testing::visit(*chooser, [&](Gtk::Widget& w) {
    // The chooser's task list reads "No task" because none is tracked, which leaves the project
    // list as the one with other text.
    if (auto* c = dynamic_cast<Gtk::ComboBoxText*>(&w); c && c->get_active_text() != "No task")
      project = c;
  });
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->get_active_text(), "Writing");
  // Rows are keyed by the project's id written in decimal.
  project->set_active_id(std::to_string(reading));
  testing::buttonLabelled(*chooser, "Switch")->clicked();
  for (int i = 0; i < 1000 && !tracking->isTrackingTarget(reading, std::nullopt); ++i)
    g_main_context_iteration(nullptr, FALSE);
  settle();
  async::pumpMainLoop(30);
  EXPECT_TRUE(tracking->isTrackingTarget(reading, std::nullopt));
  // The whole session moves to the new project: a split at the moment of switching would have
  // given a later start.
  EXPECT_EQ(tracking->openSince(), LocalDateTime::local(2026, 12, 15, 9, 30)) << "from its start";
  EXPECT_TRUE(has("Reading")) << ::testing::PrintToString(texts());
}

// Last Tuesday in two clicks: the day's name opens a month in the
// interface language, the days with sessions marked, later days closed.
TEST_F(HistoryPageTest, TheDaysNameOpensAMonthToPickADayFrom) {
  // 8 December 2026 is a Tuesday, one week before the fixture's today.
  await(sessions->saveSession({std::nullopt, LocalDateTime::local(2026, 12, 8, 9),
                               LocalDateTime::local(2026, 12, 8, 10), std::chrono::hours(1),
                               Duration(0), std::nullopt, std::nullopt}));
  store(9, 0, 20, std::nullopt);  // the 15th, today
  const auto fr = frenchTexts();
  open(fr);
  Gtk::MenuButton* day = nullptr;
  // Keeps the last menu button met, so this relies on the day's name being the last, or only, one
  // on the page.
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    if (auto* b = dynamic_cast<Gtk::MenuButton*>(&w)) day = b;
  });
  ASSERT_NE(day, nullptr);
  day->set_active(true);
  auto* popover = day->get_popover();
  ASSERT_NE(popover, nullptr);
  // Finds the button anew on each call, so it holds no pointer to a cell that a redraw may have
  // replaced.
  const auto cell = [&](const std::string& label) {
    return testing::buttonLabelled(*popover, label, false);
  };
  // The marks are filled in after the popover opens, so the first look may find the cell unmarked.
  for (int i = 0; i < 1000 && !cell("8")->get_style_context()->has_class("with-sessions"); ++i)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_TRUE(has(testing::visibleTexts(*popover), "décembre 2026"));
  EXPECT_TRUE(cell("8")->get_style_context()->has_class("with-sessions"));
  EXPECT_TRUE(cell("15")->get_style_context()->has_class("with-sessions"));
  EXPECT_FALSE(cell("9")->get_style_context()->has_class("with-sessions"));
  EXPECT_TRUE(cell("15")->get_style_context()->has_class("chosen"));
  EXPECT_FALSE(cell("16")->get_sensitive()) << "no day after today";
  // A style class is not read out by a screen reader, so the accessible name has to carry the mark
  // in words.
  EXPECT_EQ(cell("8")->get_accessible()->get_name(), "mardi 8 décembre 2026, avec des sessions");
  cell("8")->clicked();
  for (int i = 0; i < 1000 && controller->entries().get().size() != 1u; ++i)
    g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(controller->day().get(), LocalDateTime::local(2026, 12, 8));
  EXPECT_TRUE(has("mardi 8 décembre 2026"));
}

// A session says what it was for under its times, and its dialog edits the
// note and tags as typed: "#word" makes a tag.
TEST_F(HistoryPageTest, ASessionsNoteAndTagsAreShownAndEditedInItsDialog) {
  const auto start = LocalDateTime::local(2026, 12, 15, 8);
  await(sessions->saveSession({std::nullopt, start, start + minutes(30), minutes(30), Duration(0),
                               std::nullopt, std::nullopt, SessionWords{"Call", {"client"}}}));
  const auto en = englishTexts();
  open(en);
  async::pumpMainLoop(20);
  EXPECT_TRUE(has("Call #client")) << ::testing::PrintToString(texts());
  auto* edit = anyMenuItem("Edit");
  ASSERT_NE(edit, nullptr);
  // The menu acts on the row whose ⋮ was pressed.
  Gtk::Button* actions = nullptr;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    // Matches the start of the accessible name only, so the button may say more after it.
    if (auto* b = dynamic_cast<Gtk::Button*>(&w);
        b && b->get_accessible()->get_name().rfind("More actions", 0) == 0)
      actions = b;
  });
  ASSERT_NE(actions, nullptr);
  actions->clicked();
  edit->activate();
  auto* dialog = dialogTitled("Edit session");
  ASSERT_NE(dialog, nullptr);
  Gtk::Entry* note = nullptr;
  testing::visit(*dialog, [&](Gtk::Widget& w) {
    // Picks the field by its content, which also proves that note and tags are joined into one
    // editable text.
    if (auto* e = dynamic_cast<Gtk::Entry*>(&w); e && e->get_text() == "Call #client") note = e;
  });
  ASSERT_NE(note, nullptr) << "the note field holds the words as typed";
  // The two "#" words leave the note and become tags, in the order typed and with their capitals:
  // "client", then "Call".
  note->set_text("Review with the designer #client #Call");
  testing::buttonLabelled(*dialog, "Save")->clicked();
  for (int i = 0; i < 1000 && controller->entries().get().front().session.words.note !=
                                  "Review with the designer";
       ++i)
    g_main_context_iteration(nullptr, FALSE);
  settle();
  EXPECT_EQ(controller->entries().get().front().session.words,
            (SessionWords{"Review with the designer", {"client", "Call"}}));
}

// "the call with the designer last Tuesday": found from any day, newest
// first with their days and their total, and one click opens its day.
TEST_F(HistoryPageTest, TheSearchFindsSessionsOfEveryDayAndOpensTheOneChosen) {
  const auto client = await(projects->create({std::nullopt, "Client", std::nullopt, false}));
  // Each session gets 30 active minutes under the same project, so a total tells how many were
  // found.
  const auto save = [&](LocalDateTime start, SessionWords words) {
    await(sessions->saveSession({std::nullopt, start, start + minutes(30), minutes(30), Duration(0),
                                 client, std::nullopt, std::move(words)}));
  };
  // Saved oldest first, so the newest-first order checked below cannot come from the order of
  // insertion.
  save(LocalDateTime::local(2026, 12, 8, 10), {"Call with the designer", {"call"}});
  save(LocalDateTime::local(2026, 12, 14, 9), {"Invoice", {"admin"}});
  save(LocalDateTime::local(2026, 12, 15, 8), {"Second call, the designer again", {"call"}});
  const auto fr = frenchTexts();
  open(fr);
  Gtk::SearchEntry* search = nullptr;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    if (auto* e = dynamic_cast<Gtk::SearchEntry*>(&w)) search = e;
  });
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->get_placeholder_text(), "Rechercher notes, étiquettes, projets");
  // Both terms must match: "designer" in the note and "call" among the tags. Two sessions do, 30
  // minutes each, hence one hour.
  search->set_text("designer #call");
  for (int i = 0; i < 2000 && !has("2 sessions\u00a0: 01:00:00"); ++i)
    async::pumpMainLoop(1, 2'000);  // GTK waits a moment before it searches
  EXPECT_TRUE(has("2 sessions\u00a0: 01:00:00")) << ::testing::PrintToString(texts());
  // One snapshot for both lookups, because the positions compared below are iterators into the
  // same vector.
  const auto shown = texts();
  const auto newest =
      std::find(shown.begin(), shown.end(), "mardi 15 décembre 2026 · 08:00\u00a0–\u00a008:30");
  const auto older =
      std::find(shown.begin(), shown.end(), "mardi 8 décembre 2026 · 10:00\u00a0–\u00a010:30");
  ASSERT_NE(newest, shown.end());
  ASSERT_NE(older, shown.end());
  EXPECT_LT(newest, older) << "newest first";
  EXPECT_FALSE(has("Invoice #admin"));

  // Besides checking the empty result, this clears the old total, so the next wait cannot pass on
  // what the first search left behind.
  search->set_text("nothing like it");
  for (int i = 0; i < 2000 && !has("Aucune session ne correspond."); ++i)
    async::pumpMainLoop(1, 2'000);  // GTK waits a moment before it searches
  EXPECT_TRUE(has("Aucune session ne correspond."));
  // The same terms the other way round must find the same two sessions.
  search->set_text("#call designer");
  for (int i = 0; i < 2000 && !has("2 sessions\u00a0: 01:00:00"); ++i)
    async::pumpMainLoop(1, 2'000);  // GTK waits a moment before it searches
  auto* older8 =
      testing::widgetWithText(page->widget(), "mardi 8 décembre 2026 · 10:00\u00a0–\u00a010:30");
  ASSERT_NE(older8, nullptr);
  // The label sits two levels below its result's button, so a change to that layout needs a change
  // here.
  dynamic_cast<Gtk::Button*>(older8->get_parent()->get_parent())->clicked();
  for (int i = 0; i < 2000 && !has("Call with the designer #call"); ++i)
    async::pumpMainLoop(1, 2'000);
  EXPECT_EQ(controller->day().get(), LocalDateTime::local(2026, 12, 8));
  // Opening a result ends the search, which brings back the list of the chosen day.
  EXPECT_EQ(search->get_text(), "");
  EXPECT_TRUE(has("Call with the designer #call")) << ::testing::PrintToString(texts());
}

TEST_F(HistoryPageTest, ABusyDayShowsAScreenfulAtOnceAndTheRestSoonAfter) {
  // Six sessions an hour, ten minutes apart and five long, so none overlap: the first starts at
  // 06:00 and the last, s = 39, at 12:30.
  for (int s = 0; s < 40; ++s) store(6 + s / 6, (s % 6) * 10, 5, std::nullopt);
  const auto en = englishTexts();
  open(en);
  // Must be counted before the loop turns again, since the remaining rows are added from it.
  const auto first = count("Active ");
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, 40u);
  for (int i = 0; i < 200 && count("Active ") < 40; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(count("Active "), 40u);
  EXPECT_TRUE(has("Total: 02:40:00"));  // 40 times 4 active minutes
}

}  // namespace
}  // namespace vimo
