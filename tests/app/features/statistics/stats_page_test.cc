/*
 * Drives the statistics page and its heatmap as real GTK widgets and checks the texts they show.
 * Sessions, projects and reports share one database, so a test saves its sessions first, then
 * opens the page and reads the result back from the widget tree. Loads and dialogs finish on the
 * main loop, so the helpers pump it: settle waits for the controller, while reportDialog and
 * dialogShows poll for the dialog and its contents.
 */
#include "app//features/statistics/presentation/stats_page.h"

#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>

#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/scripted_file_dialogs.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

using L = LocalDateTime;

class StatsPageTest : public testing::DatabaseFixture {
 protected:
  void SetUp() override {
    // A skip here also keeps the test body from running; TearDown still runs, on pointers that are
    // null then.
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    database = openDatabase();
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    auto repository = std::make_shared<StatsRepositoryImpl>(sessions);
    controller =
        std::make_shared<StatsController>(std::make_shared<GetPeriodStats>(repository),
                                          std::make_shared<GetDailyActivity>(repository), time);
    projects = std::make_shared<ProjectsController>(std::make_shared<ProjectRepositoryImpl>(
        std::make_shared<ProjectLocalDataSource>(database), time));
  }
  void TearDown() override {
    page.reset();
    window.reset();
  }
  // Starts the loads of both controllers and returns once the figures are in and the widgets have
  // had time to catch up, so has can be called right after.
  void open(const AppLocalizations& texts, std::shared_ptr<ReportController> reports = nullptr) {
    controller->onInit();
    projects->onInit();
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<StatsPage>(
        controller, projects, texts, [] {}, nullptr, reports);
    window->add(page->widget());
    window->show_all();
    settle();
  }
  void settle() {
    for (int i = 0; i < 1000 && (controller->loading().get() || !controller->stats().get()); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    async::pumpMainLoop(20);
  }
  // Finds the dialog by its English title, so it works only in tests that open the page with
  // English texts. Null when no such window is visible; a hidden dialog counts as closed.
  static Gtk::Dialog* openReportDialog() {
    for (auto* toplevel : Gtk::Window::list_toplevels()) {
      if (toplevel->get_title() == "Report" && toplevel->get_visible())
        return dynamic_cast<Gtk::Dialog*>(toplevel);
    }
    return nullptr;
  }
  // The report dialog, once the report button has opened it.
  static Gtk::Dialog* reportDialog() {
    Gtk::Dialog* dialog = nullptr;
    for (int i = 0; i < 200 && dialog == nullptr; ++i) {
      async::pumpMainLoop(1);
      dialog = openReportDialog();
    }
    return dialog;
  }
  // Looks again for up to 300 rounds, because the dialog's figures may arrive after it opens. The
  // text must equal a whole visible text; a part of one does not count.
  static bool dialogShows(Gtk::Dialog& dialog, const std::string& text) {
    for (int i = 0; i < 300; ++i) {
      const auto texts = testing::visibleTexts(dialog);
      if (std::find(texts.begin(), texts.end(), text) != texts.end()) return true;
      async::pumpMainLoop(1);
    }
    return false;
  }
  // One look without waiting, so settle must come first. Whole texts are compared: "1" finds the
  // session count and not a part of 01:30:00.
  bool has(const std::string& text) {
    const auto texts = testing::visibleTexts(page->widget());
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  testing::ScopedTimeZone paris{"Europe/Paris"};
  testing::FakeTime time{L::local(2026, 12, 15, 18)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<StatsController> controller;
  std::shared_ptr<ProjectsController> projects;
  std::unique_ptr<Gtk::Window> window;
  std::unique_ptr<StatsPage> page;
};

TEST_F(StatsPageTest, ReadsTheCardsOfADayAndTheEmptyMessageOfAnother) {
  // From 14:20 to 16:00 is 100 minutes, of which the total counts 90. The peak is 14:00–15:00
  // although more of the span lies after 15:00: the session counts in the hour it starts.
  await(sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 14, 20),
                               L::local(2026, 12, 15, 16), minutes(90), minutes(10), std::nullopt,
                               std::nullopt}));
  const AppLocalizations en = englishTexts();
  open(en);
  EXPECT_TRUE(has("Tuesday, December 15"));
  EXPECT_TRUE(has("TOTAL"));
  EXPECT_TRUE(has("01:30:00"));
  EXPECT_TRUE(has("1"));
  EXPECT_TRUE(has("14:00–15:00"));
  EXPECT_TRUE(has("All projects"));
  EXPECT_FALSE(has("No activity for this period"));

  controller->previous();
  settle();
  EXPECT_TRUE(has("Monday, December 14"));
  EXPECT_TRUE(has("No activity for this period"));
  EXPECT_TRUE(has("00:00:00"));
  EXPECT_TRUE(has("—"));
}

TEST_F(StatsPageTest, SpeaksFrench) {
  const AppLocalizations fr = frenchTexts();
  open(fr);
  EXPECT_TRUE(has("mardi 15 décembre"));
  EXPECT_TRUE(has("PIC"));
  EXPECT_TRUE(has("Tous les projets"));
  EXPECT_TRUE(has("Aucune activité sur cette période"));
}

// The report dialog opens over the statistics and previews the totals the
// saved file will hold; a change of rounding shows at once.
TEST_F(StatsPageTest, TheReportDialogPreviewsTheTotalsOfTheSavedFile) {
  await(sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 14, 20),
                               L::local(2026, 12, 15, 16), minutes(21) + seconds(5), minutes(10),
                               std::nullopt, std::nullopt}));
  auto dialogs = std::make_shared<testing::ScriptedDialogs>();
  auto reports = std::make_shared<ReportController>(std::make_shared<ReportStore>(*database),
                                                    dialogs, time, "");
  const AppLocalizations en = englishTexts();
  open(en, reports);
  const auto buttons = testing::buttonsWithTooltip(page->widget(), "Report…");
  ASSERT_EQ(buttons.size(), 1u);
  buttons[0]->clicked();
  Gtk::Dialog* dialog = reportDialog();
  ASSERT_NE(dialog, nullptr);
  auto shows = [&](const std::string& text) { return dialogShows(*dialog, text); };
  // The report opens on the whole month of the clock's day, while the page shows that day only.
  EXPECT_TRUE(shows("Dec 1, 2026 – Dec 31, 2026"));
  EXPECT_TRUE(shows("No project"));
  EXPECT_TRUE(shows("0:21:05"));
  // Rounded up to 15 minutes: the billed total moves, the tracked one stays.
  Gtk::ComboBoxText* step = nullptr;
  // The rounding combo is recognised by its active text, None; if several matched, the last one
  // visited would win, so another combo showing None would mislead the test.
  testing::visit(*dialog, [&](Gtk::Widget& widget) {
    auto* combo = dynamic_cast<Gtk::ComboBoxText*>(&widget);
    if (combo != nullptr && combo->get_active_text() == "None") step = combo;
  });
  ASSERT_NE(step, nullptr);
  // 21:05 rounded up to a multiple of 15 gives 30 minutes; rounding to the nearest would give 15.
  step->set_active(5);
  EXPECT_TRUE(shows("0:30"));
  EXPECT_TRUE(shows("0:21:05"));
  // Saved: the dialog says where, and Cancel has become Close.
  dialogs->path = (home.root() / "december.pdf").string();
  const auto before = testing::visibleTexts(*dialog);
  // Searched in one snapshot: dialogShows would go through all its 300 rounds to prove a text
  // absent.
  EXPECT_EQ(std::find(before.begin(), before.end(), "Open folder"), before.end());
  dialog->response(Gtk::RESPONSE_OK);
  EXPECT_TRUE(shows("Report saved to " + *dialogs->path));
  EXPECT_TRUE(shows("Open folder")) << "where it went, one click away";
  EXPECT_TRUE(shows("Close"));
  EXPECT_EQ(testing::readFile(*dialogs->path).rfind("%PDF-", 0), 0u)
      << "PDF unless chosen otherwise";
  dialog->response(Gtk::RESPONSE_CANCEL);
  async::pumpMainLoop(5);
  EXPECT_EQ(openReportDialog(), nullptr) << "Cancel closes it (and it is gone)";
}

// The filter offers every tag below the projects; a tag chosen there
// narrows the figures, and the report dialog opens narrowed to it too.
TEST_F(StatsPageTest, ATagChosenInTheFilterNarrowsTheFiguresAndTheReport) {
  WorkSession call{std::nullopt,
                   L::local(2026, 12, 15, 9),
                   L::local(2026, 12, 15, 10),
                   minutes(21) + seconds(5),
                   minutes(1),
                   std::nullopt,
                   std::nullopt};
  // words pairs the description with the tags; only this session gets any, so the tag Client must
  // select it alone.
  call.words = {"Call with the designer", {"Client", "call"}};
  await(sessions->saveSession(call));
  await(sessions->saveSession({std::nullopt, L::local(2026, 12, 15, 14), L::local(2026, 12, 15, 15),
                               minutes(30), Duration(0), std::nullopt, std::nullopt}));
  auto reports =
      std::make_shared<ReportController>(std::make_shared<ReportStore>(*database),
                                         std::make_shared<testing::ScriptedDialogs>(), time, "");
  // Kept for the page's life: the page reads them where they are.
  const AppLocalizations en = englishTexts();
  open(en, reports);
  EXPECT_TRUE(has("00:51:05"));
  Gtk::MenuButton* filter = nullptr;
  testing::visit(page->widget(), [&](Gtk::Widget& widget) {
    auto* button = dynamic_cast<Gtk::MenuButton*>(&widget);
    if (button != nullptr && button->get_popup() != nullptr) filter = button;
  });
  ASSERT_NE(filter, nullptr);
  std::vector<std::string> offered;
  Gtk::MenuItem* client = nullptr;
  for (auto* child : filter->get_popup()->get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    // Separators are menu items too, with an empty label; they are not choices on offer.
    if (item == nullptr || item->get_label().empty()) continue;
    offered.push_back(item->get_label());
    if (item->get_label() == "#Client") client = item;
  }
  // #call comes before #Client, an order that ignores case: by byte value the capital C would come
  // first. No project is saved, so none is listed.
  EXPECT_EQ(offered, (std::vector<std::string>{"All projects", "#call", "#Client"}));
  ASSERT_NE(client, nullptr);
  client->activate();
  settle();
  EXPECT_TRUE(has("#Client"));
  EXPECT_TRUE(has("00:21:05")) << "the tagged session's time alone";

  const auto buttons = testing::buttonsWithTooltip(page->widget(), "Report…");
  ASSERT_EQ(buttons.size(), 1u);
  buttons[0]->clicked();
  Gtk::Dialog* dialog = reportDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialogShows(*dialog, "#Client")) << "the tag chosen on the screen";
  EXPECT_TRUE(dialogShows(*dialog, "0:21:05")) << "the report counts what the screen counts";
  dialog->response(Gtk::RESPONSE_CANCEL);
  async::pumpMainLoop(5);
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

// Each day of the heatmap says its total, on hover and to screen readers as
// the arrows reach it, in the interface language.
TEST(HeatmapGridTest, EachDaySaysItsTotalUnderThePointerAndToTheArrows) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  testing::ScopedTimeZone paris{"Europe/Paris"};
  const AppLocalizations fr = frenchTexts();
  HeatmapGrid grid(fr);
  // Wednesday 30 December 2026 to Friday 8 January 2027.
  std::vector<DayActivity> days;
  // Ten days of 0, 10, 20 up to 90 minutes, so that neighbours differ in their text; index 5 is
  // then set to 110 to get both hours and minutes.
  for (int i = 0; i < 10; ++i)
    days.push_back({LocalDateTime::local(2026, 12, 30).addDays(i), std::chrono::minutes(10 * i)});
  days[5].total = std::chrono::minutes(110);  // Monday 4 January
  grid.show(days);
  // One cell plus its gap is the distance between neighbours. Columns are weeks and rows are
  // weekdays from Monday, below the month band; the first column starts on Monday 28 December, so
  // its first two cells hold no day and Wednesday is two rows down.
  constexpr int pitch = HeatmapGrid::kCell + HeatmapGrid::kGap;
  const int band = HeatmapGrid::kMonthBand;
  EXPECT_EQ(grid.dayAt(0, band), std::nullopt) << "Monday 28: before the first day";
  EXPECT_EQ(grid.dayAt(0, band + 2 * pitch), 0u) << "the first day, a Wednesday";
  EXPECT_EQ(grid.dayAt(pitch + 2, band + 2), 5u) << "the next week's Monday";
  EXPECT_EQ(grid.dayAt(HeatmapGrid::kCell + 1, band + 2), std::nullopt) << "between cells";
  EXPECT_EQ(grid.dayAt(5, 4), std::nullopt) << "the month band";
  EXPECT_EQ(grid.dayText(5), "lundi 4 janvier 2027\u00a0: 1 h 50 min");
  EXPECT_EQ(grid.dayText(0), "mercredi 30 décembre 2026\u00a0: 0 min");

  Gtk::Window window;
  window.add(grid.widget());
  window.show_all();
  // Focus puts the arrows' position on the newest day, index 9, whose text becomes the accessible
  // description.
  grid.widget().grab_focus();
  async::pumpMainLoop(10);
  const auto press = [&](guint key) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    // gdk_event_free drops a reference to the event's window, so the event needs one of its own;
    // without it the widget's window would lose a reference still in use.
    event->key.window = GDK_WINDOW(g_object_ref(grid.widget().get_window()->gobj()));
    event->key.keyval = key;
    gtk_widget_event(grid.widget().gobj(), event);
    gdk_event_free(event);
  };
  EXPECT_EQ(grid.widget().get_accessible()->get_description(), grid.dayText(9)) << "the newest";
  // Left goes back one week: from Friday 8 January, index 9, to Friday the 1st, index 2.
  press(GDK_KEY_Left);
  EXPECT_EQ(grid.widget().get_accessible()->get_description(), grid.dayText(2));
  // Down goes on by one day, to Saturday 2 January, index 3.
  press(GDK_KEY_Down);
  EXPECT_EQ(grid.widget().get_accessible()->get_description(), grid.dayText(3));
}

}  // namespace
}  // namespace vimo
