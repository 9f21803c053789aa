#pragma once

#include <memory>

#include "app/core/time/clock.h"
#include "app/features/time_tracking/domain/session_repository.h"

namespace vimo {

class GetTodayActiveDuration {
 public:
  GetTodayActiveDuration(std::shared_ptr<SessionRepository> repository, const Clock& clock)
      : _repository(std::move(repository)), _clock(clock) {}

  async::Task<Duration> call() { return _repository->activeDurationForDay(_clock.now()); }

 private:
  std::shared_ptr<SessionRepository> _repository;
  const Clock& _clock;
};

class SaveWorkSession {
 public:
  explicit SaveWorkSession(std::shared_ptr<SessionRepository> repository)
      : _repository(std::move(repository)) {}

  async::Task<void> call(WorkSession session) {
    return _repository->saveSession(std::move(session));
  }

 private:
  std::shared_ptr<SessionRepository> _repository;
};

}  // namespace vimo
