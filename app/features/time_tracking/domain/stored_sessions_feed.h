#pragma once

#include <cstdint>
#include <functional>

#include "app/core/state/observable.h"

namespace vimo {

// Tells whoever shows stored sessions (today's total, the board's times, the
// statistics) that they changed other than by tracking: a session corrected,
// added or deleted by hand. One per program, handed out by the container.
class StoredSessionsFeed {
 public:
  void announce() { _revision.set(_revision.get() + 1); }
  [[nodiscard]] Subscription subscribe(std::function<void()> observer) {
    return _revision.subscribe([observer = std::move(observer)](std::uint64_t) { observer(); });
  }

 private:
  Observable<std::uint64_t> _revision{0};
};

}  // namespace vimo
