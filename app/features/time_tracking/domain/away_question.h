#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/core/time/local_date_time.h"

namespace vimo {

// The question asked once input is back after a long absence: was that time
// work? Its own machine beside the tracking table. `asked`: shown on the main
// screen and in a notification; `askedAfterStop`: the session was stopped
// with the question open, so the main screen no longer shows it but the
// notification may still answer it (in the stored session).
enum class AwayQuestionPhase { none, asked, askedAfterStop };

enum class AwayQuestionEvent {
  // A long absence ended: a new question replaces any earlier one.
  asked,
  // Another absence began, or the question was answered (from the window,
  // the notification or the command line): the old one is over.
  newAbsence,
  answered,
  sessionStopped,
  // A new session: the stopped one's absence is no longer the last one.
  sessionStarted,
};

struct AwayQuestionState {
  AwayQuestionPhase phase = AwayQuestionPhase::none;
  // Tells a question's notification from a later one's.
  std::uint64_t serial = 0;
  Duration length{0};

  // What the main screen shows: the absence's length while it is asked there.
  [[nodiscard]] std::optional<Duration> shown() const {
    return phase == AwayQuestionPhase::asked ? std::optional(length) : std::nullopt;
  }
  // Whether the notification of question `asked` may still answer: only the
  // last question, while unanswered, after the stop too.
  [[nodiscard]] bool takesAnswerOf(std::uint64_t asked) const {
    return phase != AwayQuestionPhase::none && asked == serial;
  }
  friend bool operator==(const AwayQuestionState&, const AwayQuestionState&) = default;
};

// The one transition function; `length` is the absence's for `asked`.
[[nodiscard]] AwayQuestionState next(AwayQuestionState question, AwayQuestionEvent event,
                                     Duration length = Duration(0));

[[nodiscard]] std::string_view nameOf(AwayQuestionPhase phase);

}  // namespace vimo
