#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/core/async/task.h"
#include "app/features/reports/domain/hourly_rate.h"

namespace vimo {

// What a rate belongs to: a project, or one of its tasks (which then wins
// over the project's).
struct RateTarget {
  enum class Kind { project, task };
  Kind kind = Kind::project;
  std::int64_t id = 0;
};

// The hourly rates of projects and tasks.
class RateBook {
 public:
  virtual ~RateBook() = default;
  virtual async::Task<std::optional<HourlyRate>> rateOf(RateTarget target) = 0;
  // Sets the rate, or removes it with none.
  virtual async::Task<void> setRate(RateTarget target, std::optional<HourlyRate> rate) = 0;
  // The currency of the rate set last, or empty: what a new rate starts from.
  virtual async::Task<std::string> lastCurrency() = 0;
};

}  // namespace vimo
