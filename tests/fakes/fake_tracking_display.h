/*
 * Stands in for the tracking controller so a test of the main screen can put it in whatever state
 * it needs. The test sets the public observables, and the screen reads those same objects through
 * the read-only interface. In the other direction, what the screen asks for is recorded in public
 * fields and answered with tasks that are already complete, so no clock or database is involved.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/features/time_tracking/domain/tracking_display.h"

namespace vimo::testing {

// The tracking as the main screen sees it, with every value set by the test:
// the screen reads them through the same read-only view the real tracking
// gives it.
class FakeTrackingDisplay final : public TrackingDisplay {
 public:
  // The getters return references to members of this fake, so it must outlive whatever observes
  // them.
  [[nodiscard]] const Observable<TrackingStatus>& status() const override { return statusValue; }
  [[nodiscard]] const Observable<Duration>& elapsed() const override { return elapsedValue; }
  [[nodiscard]] const Observable<Duration>& idle() const override { return idleValue; }
  [[nodiscard]] const Observable<Duration>& todayBase() const override { return todayBaseValue; }
  [[nodiscard]] const Observable<Duration>& goal() const override { return goalValue; }
  [[nodiscard]] const Observable<bool>& stopFailed() const override { return stopFailedValue; }
  [[nodiscard]] const Observable<TrackingRefusal>& refusal() const override { return refusalValue; }
  // An empty value means no question is open; a duration is the absence being asked about.
  [[nodiscard]] const Observable<std::optional<Duration>>& awayQuestion() const override {
    return awayQuestionValue;
  }

  [[nodiscard]] const Observable<std::optional<std::string>>& unprotected() const override {
    return unprotectedValue;
  }

  // Only counts the call. The status stays as it was, so a test that expects the screen to change
  // sets `statusValue` itself.
  async::Task<void> toggle() override {
    ++toggles;
    return async::completedTask();
  }
  // Records the answer and closes the question, so the screen sees it disappear as part of
  // answering. True gives `counted`, false gives `leftOut`.
  async::Task<AbsenceAnswer> answerAbsence(bool countAsWork) override {
    answers.push_back(countAsWork);
    awayQuestionValue.set(std::nullopt);
    return async::completedTask(countAsWork ? AbsenceAnswer::counted : AbsenceAnswer::leftOut);
  }
  // Closes the question like answerAbsence(), but the answer is `assigned` whatever the ids; they
  // are kept without being checked.
  async::Task<AbsenceAnswer> assignAbsence(std::int64_t projectId,
                                           std::optional<std::int64_t> taskId) override {
    assigned.emplace_back(projectId, taskId);
    awayQuestionValue.set(std::nullopt);
    return async::completedTask(AbsenceAnswer::assigned);
  }
  // Kept so a test can see which texts the screen handed over; nothing here shows them.
  void setAwayMessages(AwayMessages messages) override { awayMessages = std::move(messages); }
  void setGoalMessages(std::string title, std::string body) override {
    goalTitle = std::move(title);
    goalBody = std::move(body);
  }

  // The starting state is a stopped session with zero times, no failure and no refusal.
  Observable<TrackingStatus> statusValue{TrackingStatus::stopped};
  Observable<Duration> elapsedValue{Duration(0)};
  Observable<Duration> idleValue{Duration(0)};
  Observable<Duration> todayBaseValue{Duration(0)};
  Observable<Duration> goalValue{Duration(0)};
  Observable<bool> stopFailedValue{false};
  Observable<TrackingRefusal> refusalValue{TrackingRefusal::none};
  // Starts empty, so no question is open until a test sets a duration. Either kind of answer
  // empties it again.
  Observable<std::optional<Duration>> awayQuestionValue;
  Observable<std::optional<std::string>> unprotectedValue;
  int toggles = 0;
  std::vector<bool> answers;  // true: counted as work
  // Project and task ids in the order they were assigned; an empty second part means the project
  // was chosen without a task.
  std::vector<std::pair<std::int64_t, std::optional<std::int64_t>>> assigned;
  AwayMessages awayMessages;
  std::string goalTitle;
  std::string goalBody;
};

}  // namespace vimo::testing
