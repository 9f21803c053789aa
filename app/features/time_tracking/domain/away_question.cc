/*
 * Computes the next state of the away question from the current one and an event, and gives phases
 * a text name. It keeps nothing itself, so the caller must hold on to the returned state.
 */
#include "app/features/time_tracking/domain/away_question.h"

namespace vimo {

AwayQuestionState next(AwayQuestionState question, AwayQuestionEvent event, Duration length) {
  switch (event) {
    case AwayQuestionEvent::asked:
      // Only this event raises the serial: after 3 becomes 4, takesAnswerOf(3) is false.
      return {AwayQuestionPhase::asked, question.serial + 1, length};
    case AwayQuestionEvent::newAbsence:
    case AwayQuestionEvent::answered:
    case AwayQuestionEvent::sessionStarted:
      return {AwayQuestionPhase::none, question.serial, Duration(0)};
    case AwayQuestionEvent::sessionStopped:
      if (question.phase == AwayQuestionPhase::asked)
        question.phase = AwayQuestionPhase::askedAfterStop;
      return question;
  }
  return question;
}

std::string_view nameOf(AwayQuestionPhase phase) {
  switch (phase) {
    case AwayQuestionPhase::none:
      return "none";
    case AwayQuestionPhase::asked:
      return "asked";
    case AwayQuestionPhase::askedAfterStop:
      return "askedAfterStop";
  }
  return "?";
}

}  // namespace vimo
