#include "app/features/history/presentation/history_page.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/features/history/data/session_history_repository_impl.h"
#include "tests/support/texts.h"
#include "tests/support/tracking_fixture.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

class HistoryPageTest : public testing::TrackingFixture {
 protected:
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
  void TearDown() override {
    page.reset();
    window.reset();
    TrackingFixture::TearDown();
  }
  void store(int hour, int minute, int minutes, std::optional<std::int64_t> projectId) {
    const auto start = LocalDateTime::local(2026, 12, 15, hour, minute);
    await(sessions->saveSession({std::nullopt, start, start + std::chrono::minutes(minutes),
                                 std::chrono::minutes(minutes - 1), std::chrono::minutes(1),
                                 projectId, std::nullopt}));
  }
  void open(const AppLocalizations& texts) {
    controller->onInit();
    for (int i = 0; i < 1000 && controller->loading().get(); ++i) {
      g_main_context_iteration(nullptr, TRUE);
    }
    window = std::make_unique<Gtk::Window>();
    page = std::make_unique<HistoryPage>(
        controller, texts, [] {}, nullptr);
    window->add(page->widget());
    window->show_all();
  }
  std::vector<std::string> texts() { return testing::visibleTexts(page->widget()); }
  bool has(const std::string& text) {
    const auto all = texts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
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
  await(tracking->playTarget(writing, chapter));
  pass(seconds(3));
  const auto en = englishTexts();
  open(en);
  async::pumpMainLoop(30);
  EXPECT_TRUE(has("Writing / Chapter 2"));
  EXPECT_FALSE(has("No project"));
  await(tracking->playTarget(writing, notes));
  async::pumpMainLoop(30);
  EXPECT_TRUE(has("Writing / Notes")) << ::testing::PrintToString(texts());
}

TEST_F(HistoryPageTest, ABusyDayShowsAScreenfulAtOnceAndTheRestSoonAfter) {
  for (int s = 0; s < 40; ++s) store(6 + s / 6, (s % 6) * 10, 5, std::nullopt);
  const auto en = englishTexts();
  open(en);
  const auto first = count("Active ");
  EXPECT_GT(first, 0u);
  EXPECT_LT(first, 40u);
  for (int i = 0; i < 200 && count("Active ") < 40; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(count("Active "), 40u);
  EXPECT_TRUE(has("Total: 02:40:00"));  // 40 times 4 active minutes
}

}  // namespace
}  // namespace vimo
