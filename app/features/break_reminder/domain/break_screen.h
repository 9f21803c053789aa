#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/break_rules.h"

namespace vimo {

// Which break is on screen: what it asks the person to do follows from it.
enum class BreakKind { lookAway, pomodoro, micro, rest };

// What one break screen shows, in no language yet: the screen words it.
struct BreakScreenContent {
  BreakKind kind = BreakKind::lookAway;
  // The exercise it offers (breakExercises()), if any.
  std::optional<std::size_t> exercise;
  Duration length{0};
  BreakChoices choices;
  bool strict = false;

  friend bool operator==(const BreakScreenContent&, const BreakScreenContent&) = default;
};

enum class BreakAnswer { postpone, skip };

// A dark window over every monitor, with the break's countdown: shown when
// a break begins, told what is left once a second, gone at its end. It asks
// nothing of the schedule but the person's answer.
class BreakScreen {
 public:
  virtual ~BreakScreen() = default;
  // `answered`: the person chose to postpone or to skip (never in strict mode).
  virtual void show(const BreakScreenContent& content,
                    std::function<void(BreakAnswer)> answered) = 0;
  virtual void showLeft(Duration left) = 0;
  virtual void hide() = 0;
};

}  // namespace vimo
