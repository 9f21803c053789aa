#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/core/state/observable.h"
#include "app/core/time/local_date_time.h"
#include "app/features/time_tracking/domain/tracking_status.h"

namespace vimo {

// What the main screen shows of the tracking and what it asks of it. The
// values are read-only here: only the tracking itself changes them.
class TrackingDisplay {
 public:
  virtual ~TrackingDisplay() = default;

  [[nodiscard]] virtual const Observable<TrackingStatus>& status() const = 0;
  [[nodiscard]] virtual const Observable<Duration>& elapsed() const = 0;
  [[nodiscard]] virtual const Observable<Duration>& idle() const = 0;
  // Today's stored total, without the open session.
  [[nodiscard]] virtual const Observable<Duration>& todayBase() const = 0;
  [[nodiscard]] virtual const Observable<Duration>& goal() const = 0;
  // True while the open session could not be stored by a stop.
  [[nodiscard]] virtual const Observable<bool>& stopFailed() const = 0;
  // Not none while starting is refused.
  [[nodiscard]] virtual const Observable<TrackingRefusal>& refusal() const = 0;
  // The length of the absence the person is asked about since input came
  // back, until they answer, the next pause or the stop; nothing otherwise.
  [[nodiscard]] virtual const Observable<std::optional<Duration>>& awayQuestion() const = 0;
  // Why sessions are not protected against a crash now (their checkpoint
  // cannot be written), or nothing.
  [[nodiscard]] virtual const Observable<std::optional<std::string>>& unprotected() const = 0;

  virtual async::Task<void> toggle() = 0;
  // The person's answer about the last absence of the open session, or of the
  // session the last stop stored (until the next start): counted as work, or
  // left out (which changes nothing and only ends the question).
  virtual async::Task<AbsenceAnswer> answerAbsence(bool countAsWork) = 0;
  // The same absence, tracked to another project or task (a meeting): it
  // becomes a session of its own and the session is cut around it.
  virtual async::Task<AbsenceAnswer> assignAbsence(std::int64_t projectId,
                                                   std::optional<std::int64_t> taskId) = 0;
  // The goal notification's texts, in the screen's language.
  virtual void setGoalMessages(std::string title, std::string body) = 0;
  // The absence question's notification, in the screen's language: its title
  // for an absence of a given length, and its two buttons.
  struct AwayMessages {
    std::function<std::string(Duration)> question;
    std::string countAsWork;
    std::string leaveOut;
  };
  virtual void setAwayMessages(AwayMessages messages) = 0;

  [[nodiscard]] Duration todayTotal() const { return todayBase().get() + elapsed().get(); }
  // Today's total over the goal, at most 1; 0 without a goal.
  [[nodiscard]] double goalProgress() const;
};

}  // namespace vimo
