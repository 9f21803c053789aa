#include "app/features/time_tracking/domain/away_question.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

using Phase = AwayQuestionPhase;
using Event = AwayQuestionEvent;

// state × event → state, what the main screen shows, and whether the
// notification of the question asked before still takes its answer.
TEST(AwayQuestionTest, EachEventMovesTheQuestionAndWhatItStillAnswers) {
  const struct {
    Phase phase;
    Event event;
    Phase expected;
    bool shown;
    bool earlierNotificationAnswers;
  } table[] = {
      {Phase::none, Event::asked, Phase::asked, true, false},
      // A newer question replaces the one on screen: only its own
      // notification answers.
      {Phase::asked, Event::asked, Phase::asked, true, false},
      {Phase::askedAfterStop, Event::asked, Phase::asked, true, false},
      // Stopped with the question open: gone from the screen, still answered
      // from the notification, in the stored session.
      {Phase::asked, Event::sessionStopped, Phase::askedAfterStop, false, true},
      {Phase::none, Event::sessionStopped, Phase::none, false, false},
      {Phase::asked, Event::newAbsence, Phase::none, false, false},
      {Phase::asked, Event::answered, Phase::none, false, false},
      {Phase::askedAfterStop, Event::answered, Phase::none, false, false},
      {Phase::askedAfterStop, Event::sessionStarted, Phase::none, false, false},
      {Phase::asked, Event::sessionStarted, Phase::none, false, false},
  };
  for (const auto& row : table) {
    const AwayQuestionState before{row.phase, 7, std::chrono::minutes(12)};
    const auto after = next(before, row.event, std::chrono::minutes(20));
    const auto where =
        std::string(nameOf(row.phase)) + " + " + std::to_string(static_cast<int>(row.event));
    EXPECT_EQ(after.phase, row.expected) << where;
    EXPECT_EQ(after.shown().has_value(), row.shown) << where;
    EXPECT_EQ(after.takesAnswerOf(7), row.earlierNotificationAnswers) << where;
  }
  const auto asked = next({}, Event::asked, std::chrono::minutes(20));
  EXPECT_EQ(asked.shown(), std::chrono::minutes(20)) << "the absence's length";
  EXPECT_TRUE(asked.takesAnswerOf(asked.serial));
}

}  // namespace
}  // namespace vimo
