/*
 * Drives the board page through GTK widgets, clicking and typing as a person would, and reads back
 * the texts the widget tree shows. The fixture puts the repositories, the tracking controller and
 * the board controller over one database and one fake clock; show() then sets a page in a window
 * in the language a test picks. Database replies and redraws arrive through the main loop, so a
 * test settles after an action and before it looks. What the page wants to tell the user lands in
 * `message` and `offered`, where tests read it and can run the offered action.
 */
#include "app//features/projects/presentation/project_board_page.h"

#include <gtest/gtest.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>

#include <map>

#include "app/core/async/run_until_complete.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/projects/presentation/tracked_target_title.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "tests/fakes/fake_idle_detector.h"
#include "tests/fakes/fake_local_notification.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_controller_factory.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

using testing::buttonLabelled;
using testing::buttonsWithTooltip;
using testing::visibleTexts;

// Compares whole strings: a label reading "Writing" is not found by asking for "Writ", so an
// absence check is not upset by a longer text holding the same word.
bool has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A test calls show() before it touches `page` or `window`, which are null until then. The
// controllers exist from SetUp on, so a test can also go without the page and hang another widget
// on `board`.
class ProjectBoardPageTest : public testing::DatabaseFixture {
 protected:
  // The display check comes first, so a skipped test builds nothing. gtest still runs TearDown
  // after a skip, with every pointer here null.
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    database = openDatabase();
    // The tracker and the board share this one repository, so a session the tracker saves on stop
    // is in the store the board reads its totals from.
    auto sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    tracking = testing::makeTrackingController(sessions, home.root(), time);
    board = std::make_shared<ProjectBoardController>(
        std::make_shared<ProjectRepositoryImpl>(std::make_shared<ProjectLocalDataSource>(database),
                                                time),
        std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time),
        sessions, tracking, time);
    // Settled here so that the replies to the board's first queries do not land in the middle of a
    // test.
    board->onInit();
    settle();
  }
  void TearDown() override {
    // The page goes before the window that holds its widget, and the tracker is closed last.
    page.reset();
    window.reset();
    if (tracking) tracking->close();
  }

  void show(const AppLocalizations& texts) {
    window = std::make_unique<Gtk::Window>();
    // Narrow on purpose of the long-name test: whether a name wraps or is cut depends on the width
    // it gets.
    window->set_default_size(440, 720);
    page = std::make_unique<ProjectBoardPage>(
        board, texts, [] {},
        [this](const std::string& text, std::optional<MessageAction> action) {
          // Keeps just the latest message. Both fields are overwritten together, so a message
          // without an action also clears the one offered before it.
          message = text;
          offered = std::move(action);
        });
    // Added before show_all(), which shows the window with the widgets it holds at that moment.
    window->add(page->widget());
    window->show_all();
    settle();
  }

  // Lets database replies and redraws through.
  void settle() { async::pumpMainLoop(30); }
  // Settles until `done` holds, for as long as a busy disk may take (a few
  // database round trips, each with its own write to the disk).
  template <typename Condition>
  void settleUntil(Condition done) {
    // Gives up quietly after 100 rounds, so a caller still has to check the outcome it waited for.
    for (int i = 0; i < 100 && !done(); ++i) settle();
  }

  // Types into the open dialog and confirms it (Enter), as a person would.
  void answerDialog(const std::string& title, const std::string& text) {
    Gtk::Dialog* dialog = nullptr;
    // The dialog may open only after some turns of the main loop, so the top-level windows are
    // searched again each round. A hidden dialog with the same title does not count.
    for (int i = 0; i < 100 && dialog == nullptr; ++i) {
      for (auto* top : Gtk::Window::list_toplevels()) {
        if (auto* d = dynamic_cast<Gtk::Dialog*>(top);
            d && d->get_visible() && d->get_title() == title)
          dialog = d;
      }
      if (dialog == nullptr) settle();
    }
    // A fatal failure in a helper returns from the helper alone; the test that called it goes on
    // to its next line.
    ASSERT_NE(dialog, nullptr) << "no dialog titled " << title;
    Gtk::Entry* entry = nullptr;
    testing::visit(*dialog, [&](Gtk::Widget& w) {
      if (auto* e = dynamic_cast<Gtk::Entry*>(&w)) entry = e;
    });
    ASSERT_NE(entry, nullptr);
    // Focus must already be in the entry, so that a person can type without clicking it first.
    EXPECT_TRUE(entry->is_focus());
    // Replaces the whole text, so answering a dialog that stayed open drops the refused name:
    // "banana" becomes "Cherry", not "bananaCherry".
    entry->set_text(text);
    // Stands for Enter. The dialog decides whether to accept, so it can still be open when this
    // helper returns.
    entry->activate();
    settle();
  }

  // The open dialog titled `title`, once it is there.
  Gtk::Dialog* dialogTitled(const std::string& title) {
    for (int i = 0; i < 100; ++i) {
      for (auto* top : Gtk::Window::list_toplevels()) {
        if (auto* d = dynamic_cast<Gtk::Dialog*>(top);
            d && d->get_visible() && d->get_title() == title)
          return d;
      }
      settle();
    }
    return nullptr;
  }
  // Presses the dialog's button `label`, as a person would.
  void press(const std::string& title, const std::string& label) {
    auto* dialog = dialogTitled(title);
    ASSERT_NE(dialog, nullptr) << "no dialog titled " << title;
    // Searches inside the dialog alone, so a "Delete" elsewhere on the page is not pressed by
    // mistake.
    auto* found = buttonLabelled(*dialog, label);
    ASSERT_NE(found, nullptr) << "no button " << label << " in " << title;
    found->clicked();
    settle();
  }

  // Moves only when a test advances it, so the times shown are exact however slow the run is.
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 10)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<TrackingController> tracking;
  std::shared_ptr<ProjectBoardController> board;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<ProjectBoardPage> page;
  // Written by the page's message callback and read by the tests after settling.
  std::string message;
  std::optional<MessageAction> offered;
};

// One project's life in sequence: created, given a task, tracked for five seconds, collapsed,
// deleted and brought back. Each stage relies on what the one before left, so a step taken out
// changes the counts and texts expected further down.
TEST_F(ProjectBoardPageTest, AddPlayCollapseAndDeleteAsAPersonWould) {
  const AppLocalizations en = englishTexts();
  show(en);
  EXPECT_TRUE(has(visibleTexts(page->widget()), "No projects yet"));

  // at(0) throws when no button has the tooltip, which fails the test instead of reading past the
  // end.
  buttonsWithTooltip(page->widget(), "Project name").at(0)->clicked();
  // The spaces around the name must be trimmed: the label looked for next is exactly "Writing".
  answerDialog("New project", "  Writing  ");
  auto texts = visibleTexts(page->widget());
  EXPECT_TRUE(has(texts, "Writing"));
  EXPECT_TRUE(has(texts, "No tasks yet"));

  auto* addTask = testing::menuItem(page->widget(), "Add task");
  ASSERT_NE(addTask, nullptr);
  // Activates the item itself, without opening the menu around it.
  addTask->activate();
  answerDialog("New task", "Chapter one");
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Chapter one"));

  // Play the task: both times run green, only the task's button shows stop.
  auto plays = buttonsWithTooltip(page->widget(), "Start tracking");
  // One button for the project, then one for its task. The count is asserted first because
  // plays[1] is read without a bounds check.
  ASSERT_EQ(plays.size(), 2u);
  plays[1]->clicked();
  settle();
  ASSERT_TRUE(tracking->isRunning());
  // Goes second by second and settles in between, so the display is refreshed as in real use. Five
  // steps give 00:00:05.
  for (int i = 0; i < 5; ++i) {
    time.advance(seconds(1));
    settle();
  }
  auto* projectTime = testing::widgetWithText(page->widget(), "00:00:05");
  ASSERT_NE(projectTime, nullptr);
  EXPECT_TRUE(projectTime->get_style_context()->has_class("elapsed-live"));
  const auto running = visibleTexts(page->widget());
  EXPECT_EQ(std::count(running.begin(), running.end(), "00:00:05"), 2) << "project and task";
  // Of the two play buttons, one has turned into Stop and the other is unchanged, so a running
  // task does not make its project look like the tracked target.
  EXPECT_EQ(buttonsWithTooltip(page->widget(), "Stop").size(), 1u);
  EXPECT_EQ(buttonsWithTooltip(page->widget(), "Start tracking").size(), 1u)
      << "the project's own play";

  // Stop it: the times turn dim and keep the saved total.
  buttonsWithTooltip(page->widget(), "Stop").at(0)->clicked();
  settle();
  EXPECT_FALSE(tracking->isRunning());
  // Looked up again, so the check holds whether the board keeps the label or builds a new one.
  projectTime = testing::widgetWithText(page->widget(), "00:00:05");
  ASSERT_NE(projectTime, nullptr);
  EXPECT_TRUE(projectTime->get_style_context()->has_class("elapsed-idle"));

  // Collapse the card: the task goes out of sight.
  Gtk::Button* chevron = nullptr;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    auto* b = dynamic_cast<Gtk::Button*>(&w);
    // The chevron has no text or tooltip to go by, so it is taken as the first icon button without
    // a tooltip. An untitled icon button placed ahead of it would be picked instead.
    if (b && !chevron && b->get_style_context()->has_class("icon-button") &&
        b->get_tooltip_text().empty()) {
      chevron = b;
    }
  });
  ASSERT_NE(chevron, nullptr);
  chevron->clicked();
  settle();
  EXPECT_FALSE(has(visibleTexts(page->widget()), "Chapter one"));
  // Presses the same widget again, so the button has to outlive the redraw that collapsing causes.
  chevron->clicked();
  settle();
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Chapter one"));

  // Delete the project from its menu: a session names it, so it asks first,
  // offering to archive instead; deleted, the card goes with its task, and
  // Undo is offered for a few seconds.
  auto* deleteProject = testing::menuItem(page->widget(), "Delete");
  ASSERT_NE(deleteProject, nullptr);
  deleteProject->activate();
  settle();
  // The title names the project, which also proves that the menu item found was the project's and
  // not the task's.
  auto* asked = dialogTitled("Delete “Writing”?");
  ASSERT_NE(asked, nullptr);
  // The single session comes from the five seconds tracked above; without it there would be none
  // to count.
  EXPECT_TRUE(has(visibleTexts(*asked),
                  "1 session is under “Writing”. It stays either way: deleting takes the name "
                  "from it, archiving keeps it."));
  press("Delete “Writing”?", "Delete");
  EXPECT_TRUE(has(visibleTexts(page->widget()), "No projects yet"));
  EXPECT_EQ(message, "Project deleted");
  // Asserted before the optional is dereferenced.
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->label, "Undo");
  EXPECT_EQ(offered->offeredFor, std::chrono::seconds(5));
  // Runs the action the page handed over, as pressing Undo in the message would.
  offered->run();
  // Bringing back the project, its task and its time takes several database round trips, so this
  // waits for the time to show and not for a fixed number of turns.
  settleUntil([&] { return has(visibleTexts(page->widget()), "00:00:05"); });
  texts = visibleTexts(page->widget());
  EXPECT_TRUE(has(texts, "Writing"));
  EXPECT_TRUE(has(texts, "Chapter one"));
  EXPECT_TRUE(has(texts, "00:00:05")) << "its time comes back with it";
}

// Covers the refusal of a blank name and the way out by Cancel, then the empty-card texts, all in
// French.
TEST_F(ProjectBoardPageTest, SpeaksFrenchAndIgnoresABlankName) {
  const AppLocalizations fr = frenchTexts();
  show(fr);
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Aucun projet"));
  buttonsWithTooltip(page->widget(), "Nom du projet").at(0)->clicked();
  // Three spaces are nothing once trimmed, so Enter must be refused and the dialog kept.
  answerDialog("Nouveau projet", "   ");
  auto* dialog = dialogTitled("Nouveau projet");
  ASSERT_NE(dialog, nullptr) << "a blank name leaves the dialog open";
  EXPECT_TRUE(has(visibleTexts(*dialog), "Un nom est nécessaire."));
  press("Nouveau projet", "Annuler");
  // Looks once over the open windows. dialogTitled() would keep waiting for the very dialog that
  // must not be there.
  for (auto* top : Gtk::Window::list_toplevels())
    EXPECT_FALSE(top->get_visible() && top->get_title() == "Nouveau projet") << "Cancel closes it";
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Aucun projet"));
  // Made through the controller and not the dialog; settling afterwards lets the page draw the new
  // card.
  await(board->createProject("Lecture"));
  settle();
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Aucune tâche"));
  // A project without tasks has just its own play button.
  EXPECT_EQ(buttonsWithTooltip(page->widget(), "Démarrer le suivi").size(), 1u);
}

// The main card's title names what runs, follows a switch and a rename of
// the target, and is the program's name again once stopped.
TEST_F(ProjectBoardPageTest, TheCardTitleSaysWhatRunsInEitherLanguage) {
  await(board->createProject("Client website"));
  // The ids are given by the database, so they are read back from the board's lists.
  const auto project = *board->projects().get().front().id;
  await(board->createTask(project, "Checkout page"));
  const auto task = *board->tasksOf(project).front().id;
  // Both languages go over the same project and task. The program's name and the project's names
  // must come out the same in each.
  for (const auto& texts : {englishTexts(), frenchTexts()}) {
    SCOPED_TRACE(texts.languageName());
    // A new window each round, since each language has its own title widget. The page is not
    // needed here, so show() is not called.
    window = std::make_unique<Gtk::Window>();
    TrackedTargetTitle title(board, texts);
    window->add(title.widget());
    window->show_all();
    settle();
    // Casting to a reference throws if the title is not a label, which fails the test at once.
    auto shown = [&] { return dynamic_cast<Gtk::Label&>(title.widget()).get_text(); };
    EXPECT_EQ(shown(), "Vimo-vimo");
    await(board->playTask(project, task));
    EXPECT_EQ(shown(), "Client website / Checkout page");
    EXPECT_EQ(title.widget().get_tooltip_text(), "Client website / Checkout page")
        << "said whole where the card cuts it";
    // Plays the project while its task is running: the target switches, and the title loses the
    // part after the slash.
    await(board->playProject(project));
    EXPECT_EQ(shown(), "Client website");
    await(tracking->stop());
    EXPECT_EQ(shown(), "Vimo-vimo");
    window.reset();
  }
  // Its project deleted, a start tracks none.
  window = std::make_unique<Gtk::Window>();
  const AppLocalizations fr = frenchTexts();
  TrackedTargetTitle title(board, fr);
  // The title is in place before the deletion, so it has to follow the change and not merely start
  // out right.
  window->add(title.widget());
  await(board->deleteProject(board->projects().get().front()));
  await(tracking->toggle());
  EXPECT_EQ(dynamic_cast<Gtk::Label&>(title.widget()).get_text(), "Sans projet");
  await(tracking->stop());
}

// The project cards' names, top to bottom.
std::vector<std::string> cardNames(Gtk::Widget& page) {
  std::vector<std::string> names;
  testing::visit(page, [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w);
        label && label->get_style_context()->has_class("title-medium") &&
        label->get_text().find(':') == std::string::npos)
      names.push_back(label->get_text());
  });
  return names;
}

// Works on five cards whose order is known at each step, because menu items are picked by
// position. A change to the names or their order moves the positions used further down.
TEST_F(ProjectBoardPageTest, RenamesArchivesAndSortsNamesAsAPersonWould) {
  const AppLocalizations en = englishTexts();
  show(en);
  // Byte order would give Banana, Editions, apple, zeta, Éditions: capitals first and the accented
  // letter last. The expected order differs from that and from the order of creation.
  for (const char* name : {"zeta", "Éditions", "Editions", "apple", "Banana"})
    await(board->createProject(name));
  settle();
  EXPECT_EQ(cardNames(page->widget()),
            (std::vector<std::string>{"apple", "Banana", "Editions", "Éditions", "zeta"}))
      << "as people sort, not by bytes";
  // Differs from "apple" by case alone, so the count stays at five.
  await(board->createProject("APPLE"));
  EXPECT_EQ(board->projects().get().size(), 5u) << "the same name, told apart by case only";

  // Rename the first card: a name another project has is refused in the
  // dialog, which stays open to be corrected.
  testing::menuItem(page->widget(), "Rename…")->activate();
  // "Banana" is taken, and the comparison ignores case. The message quotes the name as typed, in
  // lower case.
  answerDialog("Rename project", "banana");
  auto* dialog = dialogTitled("Rename project");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(has(visibleTexts(*dialog), "A project named “banana” already exists."));
  answerDialog("Rename project", "Cherry");
  // The renamed card moves from first to second, since Cherry sorts after Banana.
  EXPECT_EQ(cardNames(page->widget()),
            (std::vector<std::string>{"Banana", "Cherry", "Editions", "Éditions", "zeta"}));

  // Archive it: off the board, with Undo; "Show archived" lists it to bring back.
  EXPECT_FALSE(has(visibleTexts(page->widget()), "Show archived")) << "nothing archived yet";
  // Index 1 is the second card, Cherry.
  testing::menuItem(page->widget(), "Archive", 1)->activate();
  settle();
  EXPECT_EQ(message, "Project “Cherry” archived");
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->label, "Undo");
  EXPECT_EQ(cardNames(page->widget()),
            (std::vector<std::string>{"Banana", "Editions", "Éditions", "zeta"}));
  // The button is there only while something is archived: it is absent before this step and gone
  // again after unarchiving.
  auto* showArchived = buttonLabelled(page->widget(), "Show archived");
  ASSERT_NE(showArchived, nullptr);
  showArchived->clicked();
  settle();
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Cherry"));
  auto* unarchive = buttonLabelled(page->widget(), "Unarchive");
  ASSERT_NE(unarchive, nullptr);
  unarchive->clicked();
  // Waits for the fifth card, as unarchiving writes to the database before the board lists the
  // project again.
  settleUntil([&] { return cardNames(page->widget()).size() == 5; });
  EXPECT_EQ(cardNames(page->widget()),
            (std::vector<std::string>{"Banana", "Cherry", "Editions", "Éditions", "zeta"}));
  EXPECT_FALSE(has(visibleTexts(page->widget()), "Show archived"));

  // What is tracked is neither archived nor deleted until stopped.
  buttonsWithTooltip(page->widget(), "Start tracking").at(0)->clicked();
  settle();
  ASSERT_TRUE(tracking->isRunning());
  testing::menuItem(page->widget(), "Archive")->activate();
  settle();
  EXPECT_EQ(message, "Stop tracking before archiving “Banana”.");
  testing::menuItem(page->widget(), "Delete")->activate();
  settle();
  EXPECT_EQ(message, "Stop tracking before deleting “Banana”.");
  EXPECT_EQ(cardNames(page->widget()).size(), 5u);
  EXPECT_TRUE(tracking->isRunning()) << "tracking goes on";
  // Ended here so that the test leaves no session running for TearDown.
  await(tracking->stop());
}

// A long name takes a second line and shows whole; one longer still is cut
// and said whole by its tooltip; a short one needs none.
TEST_F(ProjectBoardPageTest, ALongNameShowsWholeOnTwoLinesAndACutOneHasItsTooltip) {
  const AppLocalizations en = englishTexts();
  show(en);
  // Two lines' worth at any text size the tests run at; then far more.
  const std::string longName = "Client website spring redesign";
  const std::string longer = longName +
                             " for the launch of the new catalogue, with the checkout, search, "
                             "account, help and delivery pages";
  // The three names cover the three outcomes: wrapped but whole, cut, and fitting easily.
  await(board->createProject(longName));
  await(board->createProject(longer));
  await(board->createProject("Short"));
  settle();
  std::map<std::string, std::string> tooltips;
  std::map<std::string, bool> cut;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    if (auto* label = dynamic_cast<Gtk::Label*>(&w);
        label && label->get_style_context()->has_class("title-medium")) {
      // get_text() gives the full name even when the drawn text ends in an ellipsis, so the maps
      // can be keyed and looked up by the names themselves.
      tooltips[label->get_text()] = label->get_tooltip_text();
      cut[label->get_text()] = label->get_layout()->is_ellipsized();
    }
  });
  // operator[] would make up an entry saying "not cut, no tooltip" for a label that was never
  // found, which is just what the next checks expect. This rules that out.
  ASSERT_EQ(tooltips.count(longName), 1u);
  EXPECT_FALSE(cut[longName]) << "whole, on two lines";
  EXPECT_EQ(tooltips[longName], "");
  EXPECT_TRUE(cut[longer]);
  EXPECT_EQ(tooltips[longer], longer);
  EXPECT_EQ(tooltips["Short"], "");
}

// Covers the French menu labels and message, along with the button that appears once something is
// archived.
TEST_F(ProjectBoardPageTest, ArchivesInFrench) {
  const AppLocalizations fr = frenchTexts();
  show(fr);
  await(board->createProject("Lecture"));
  settle();
  ASSERT_NE(testing::menuItem(page->widget(), "Renommer…"), nullptr);
  testing::menuItem(page->widget(), "Archiver")->activate();
  settle();
  // French quotation marks take a no-break space on the inner side. It is written as an escape
  // because it looks like an ordinary space in the source.
  EXPECT_EQ(message, "Projet «\u00a0Lecture\u00a0» archivé");
  EXPECT_TRUE(has(visibleTexts(page->widget()), "Afficher les archivés"));
}

}  // namespace
}  // namespace vimo
