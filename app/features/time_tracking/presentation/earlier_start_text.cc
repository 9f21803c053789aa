/*
 * Words the refusal of an earlier start in the app's language, putting a clock time into the texts
 * that name one. Seconds appear only when they are not zero: 09:40:00 gives "09:40" and 09:15:30
 * gives "09:15:30".
 */
#include "app/features/time_tracking/presentation/earlier_start_text.h"

#include <cstdio>

namespace vimo {

std::string clockTimeText(LocalDateTime when) {
  char text[16];
  if (when.second() == 0) {
    std::snprintf(text, sizeof text, "%02d:%02d", when.hour(), when.minute());
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", when.hour(), when.minute(), when.second());
  }
  return text;
}

std::string earlierStartRefusalText(const EarlierStartRefusal& refusal, LocalDateTime currentStart,
                                    const AppLocalizations& texts) {
  switch (refusal.problem) {
    case EarlierStartProblem::notTracking:
      return texts.nothingTracked();
    case EarlierStartProblem::notEarlier:
      return texts.startNotEarlier(clockTimeText(currentStart));
    case EarlierStartProblem::beforeMidnight:
      return texts.startBeforeMidnight();
    case EarlierStartProblem::beforePreviousEnd:
      break;
  }
  // Reached for beforePreviousEnd; a refusal that carries no previous end names the current start
  // instead.
  return texts.startBeforePreviousEnd(clockTimeText(refusal.previousEnd.value_or(currentStart)));
}

}  // namespace vimo
