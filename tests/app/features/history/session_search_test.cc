#include "app/features/history/domain/session_search.h"

#include <gtest/gtest.h>

#include "app/features/history/data/session_history_repository_impl.h"
#include "tests/support/tracking_fixture.h"

namespace vimo {
namespace {

// The search as the database answers it, on a real file: words in notes,
// tags and names, "#tag"s among the tags, all without regard to case.
class SessionSearchTest : public testing::TrackingFixture {};

TEST_F(SessionSearchTest, FindsWordsInNotesTagsAndNamesAndNarrowsByTag) {
  const auto writing = await(projects->create({std::nullopt, "Écriture", std::nullopt, false}));
  const auto review = await(tasks->create({std::nullopt, writing, "Relecture", false}));
  const auto client =
      await(projects->create({std::nullopt, "Client website", std::nullopt, false}));
  const auto at = [](int hour) { return LocalDateTime::local(2026, 12, 15, hour); };
  await(sessions->saveSession(
      {std::nullopt, at(8), at(9), std::chrono::hours(1), Duration(0), writing, review,
       SessionWords{"Call with the designer, then café", {"Client", "été"}}}));
  await(sessions->saveSession({std::nullopt, at(6), at(7), std::chrono::hours(1), Duration(0),
                               client, std::nullopt, SessionWords{}}));
  SessionHistoryRepositoryImpl history(database, time);
  struct Case {
    const char* typed;
    std::vector<int> startHours;  // newest first
  };
  const Case cases[] = {
      {"designer", {8}},
      {"DESIGNER call", {8}},
      {"client", {8, 6}},  // a tag, and a project's name
      {"#client", {8}},    // only a tag
      {"#ÉTÉ", {8}},       // without regard to case, beyond ASCII
      {"écriture", {8}},
      {"RELEC", {8}},
      {"#client website", {}},
      {"nothing", {}},
      {"50%", {}},  // not a pattern
      // Plain ASCII first in the note, then not: found before it, and beyond.
      {"then", {8}},
      {"CAFÉ", {8}},
      {"café after", {}},
  };
  for (const auto& c : cases) {
    const auto query = readQuery(c.typed);
    const auto found = await(history.entriesMatching(query.words, query.tags, 200));
    std::vector<int> hours;
    for (const auto& entry : found.entries) hours.push_back(entry.session.startedAt.hour());
    EXPECT_EQ(hours, c.startHours) << c.typed;
    EXPECT_EQ(found.count, c.startHours.size()) << c.typed;
    EXPECT_EQ(found.total, std::chrono::hours(static_cast<int>(c.startHours.size()))) << c.typed;
  }
  const auto limited = await(history.entriesMatching({"client"}, {}, 1));
  EXPECT_EQ(limited.entries.size(), 1u);
  EXPECT_EQ(limited.count, 2u) << "counted whole, listed in part";
  EXPECT_TRUE(readQuery("   ").empty());
  EXPECT_EQ(readQuery("call #Client  me"), (SessionQuery{{"call", "me"}, {"Client"}}));
}

// What the main screen proposes as the person types: earlier words holding
// the text, each once, latest first, with the target they were last used
// with; an archived target is not proposed.
TEST_F(SessionSearchTest, EarlierWordsAreProposedOnceEachLatestFirstWithTheirTarget) {
  const auto client = await(projects->create({std::nullopt, "Client", std::nullopt, false}));
  const auto old = await(projects->create({std::nullopt, "Old", std::nullopt, false}));
  const auto checkout = await(tasks->create({std::nullopt, client, "Checkout", false}));
  const auto at = [](int day) { return LocalDateTime::local(2026, 12, day, 9); };
  const auto save = [&](int day, SessionWords words, std::optional<std::int64_t> project,
                        std::optional<std::int64_t> task) {
    await(sessions->saveSession({std::nullopt, at(day), at(day) + std::chrono::minutes(30),
                                 std::chrono::minutes(30), Duration(0), project, task,
                                 std::move(words)}));
  };
  save(10, {"Call with the designer", {"call"}}, old, std::nullopt);
  save(11, {"Fix the checkout", {}}, client, checkout);
  save(12, {"Call with the designer", {"call"}}, client, checkout);  // the same, later
  save(13, {"Invoice", {"admin"}}, client, std::nullopt);
  await(projects->setArchived(old, true));
  SessionHistoryRepositoryImpl history(database, time);
  using Earlier = SessionHistoryRepository::EarlierWords;
  EXPECT_EQ(await(history.earlierWords("CALL", 8)),
            (std::vector<Earlier>{
                {{"Call with the designer", {"call"}}, client, checkout, "Client", "Checkout"}}))
      << "once, with the target it was last used with";
  const auto all = await(history.earlierWords("e", 8));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].words.note, "Invoice") << "latest first";
  EXPECT_EQ(await(history.earlierWords("e", 2)).size(), 2u);
  save(14, {"Old call", {}}, old, std::nullopt);
  const auto archived = await(history.earlierWords("old call", 8));
  ASSERT_EQ(archived.size(), 1u);
  EXPECT_EQ(archived[0].projectId, std::nullopt) << "its archived target is not proposed";
}

}  // namespace
}  // namespace vimo
