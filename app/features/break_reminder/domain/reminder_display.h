#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/state/observable.h"
#include "app/core/time/local_date_time.h"
#include "app/features/break_reminder/domain/reminder_mode.h"

namespace vimo {

enum class PomodoroPhase { none, work, breakTime };

struct ReminderMessages {
  std::string eyeRestTitle;
  std::string eyeRestBody;
  std::string breakTitle;
  std::string breakBody;
  std::string backToWorkTitle;
  std::string backToWorkBody;
  std::string microBreakTitle;
  std::string restBreakTitle;
};

// What the main screen shows of the break reminders, and the texts it hands
// them in the current language.
class ReminderDisplay {
 public:
  virtual ~ReminderDisplay() = default;
  virtual void setMessages(ReminderMessages messages) = 0;

  // Read-only for the screen; the reminders change them.
  [[nodiscard]] const Observable<int>& eyeRestCountdown() const { return _eyeRestCountdown; }
  [[nodiscard]] const Observable<ReminderMode>& mode() const { return _mode; }
  [[nodiscard]] const Observable<PomodoroPhase>& phase() const { return _phase; }
  // The whole seconds left of the break on the break screen (0: none), as
  // the break screen shows them at the same moment: the main screen says
  // the same figure.
  [[nodiscard]] const Observable<std::int64_t>& breakSecondsLeft() const {
    return _breakSecondsLeft;
  }
  // What is left of the Pomodoro phase now, read at each of the clock's
  // seconds; none outside a phase.
  [[nodiscard]] virtual std::optional<Duration> phaseLeft() const { return std::nullopt; }

 protected:
  Observable<int> _eyeRestCountdown{0};
  Observable<ReminderMode> _mode{ReminderMode::off};
  Observable<PomodoroPhase> _phase{PomodoroPhase::none};
  Observable<std::int64_t> _breakSecondsLeft{0};
};

}  // namespace vimo
