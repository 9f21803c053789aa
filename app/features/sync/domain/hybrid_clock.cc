/*
 * Gives out stamps that keep growing even when the machine's clock stands still or goes back, and
 * reads and writes them as text. Both stamp and observe move _last forward; observe takes in a
 * stamp from elsewhere, so that the next one given here comes after it.
 */
#include "app/features/sync/domain/hybrid_clock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vimo {

std::string HlcStamp::text() const {
  return std::to_string(wallMs) + "." + std::to_string(counter) + "." + device;
}

bool HlcStamp::parse(const std::string& text, HlcStamp& stamp) {
  const auto first = text.find('.');
  const auto second = first == std::string::npos ? first : text.find('.', first + 1);
  // Only the first two dots divide the text: the device may hold dots but not be empty.
  if (second == std::string::npos || second + 1 >= text.size()) return false;
  const auto wall = text.substr(0, first);
  const auto counter = text.substr(first + 1, second - first - 1);
  // Fifteen digits fit the 64-bit wall time and nine the 32-bit counter, so neither conversion
  // overflows.
  if (wall.empty() || counter.empty() ||
      wall.find_first_not_of("0123456789") != std::string::npos ||
      counter.find_first_not_of("0123456789") != std::string::npos || wall.size() > 15 ||
      counter.size() > 9)
    return false;
  stamp.wallMs = std::strtoll(wall.c_str(), nullptr, 10);
  stamp.counter = static_cast<std::uint32_t>(std::strtoul(counter.c_str(), nullptr, 10));
  stamp.device = text.substr(second + 1);
  return true;
}

namespace {
constexpr std::int64_t kDayMs = 24 * 3'600'000LL;
}

HlcStamp HybridClock::stamp(std::int64_t physicalMs) {
  if (physicalMs > _last.wallMs) {
    _last.wallMs = physicalMs;
    _last.counter = 0;
  } else if (_last.counter >= HlcStamp::kLargestCounter) {
    // Out of counter within one millisecond: the next one, so that the
    // stamp still grows and every reader can read it.
    ++_last.wallMs;
    _last.counter = 0;
  } else {
    ++_last.counter;
  }
  return _last;
}

void HybridClock::observe(const HlcStamp& remote, std::int64_t physicalMs) {
  // Taking in a stamp over a day ahead would drag every later stamp given here into the future.
  if (remote.wallMs > physicalMs + kDayMs || remote.counter >= HlcStamp::kLargestCounter) return;
  const auto wall = std::max({_last.wallMs, remote.wallMs, physicalMs});
  // With _last at 500 and counter 3, a remote 500 with counter 7 and physical time 400, the
  // counter becomes 8.
  if (wall == _last.wallMs && wall == remote.wallMs) {
    _last.counter = std::max(_last.counter, remote.counter) + 1;
  } else if (wall == _last.wallMs) {
    ++_last.counter;
  } else if (wall == remote.wallMs) {
    _last.counter = remote.counter + 1;
  } else {
    _last.counter = 0;
  }
  _last.wallMs = wall;
  if (_last.counter > HlcStamp::kLargestCounter) {
    ++_last.wallMs;
    _last.counter = 0;
  }
}

}  // namespace vimo
