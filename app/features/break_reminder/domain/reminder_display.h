#pragma once

#include <string>

#include "app/core/state/observable.h"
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
};

// What the main screen shows of the break reminders, and the texts it hands
// them in the current language.
class ReminderDisplay {
 public:
  virtual ~ReminderDisplay() = default;
  virtual void setMessages(ReminderMessages messages) = 0;

  Observable<int> eyeRestCountdown{0};
  Observable<ReminderMode> mode{ReminderMode::off};
  Observable<PomodoroPhase> phase{PomodoroPhase::none};
};

}  // namespace vimo
