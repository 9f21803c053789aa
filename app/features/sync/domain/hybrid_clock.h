#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace vimo {

// A hybrid logical clock's stamp: wall-clock milliseconds, a counter for
// changes within one millisecond (or after a clock that went back), and the
// device, so two stamps are never equal across devices. Ordered by all three:
// every device orders every pair of changes the same way.
struct HlcStamp {
  // What every reader takes: at most nine digits of counter, fifteen of wall time.
  static constexpr std::uint32_t kLargestCounter = 999'999'999;

  std::int64_t wallMs = 0;
  std::uint32_t counter = 0;
  std::string device;

  auto operator<=>(const HlcStamp&) const = default;
  bool operator==(const HlcStamp&) const = default;

  // "1796115600000.3.laptop-id", and back; nothing for a malformed text.
  [[nodiscard]] std::string text() const;
  static bool parse(const std::string& text, HlcStamp& stamp);
};

// One device's clock. Its stamps only grow, whatever the wall clock does, and
// after seeing another device's stamp every later one is greater: a change
// made after reading another is ordered after it, even when the other
// machine's clock runs hours ahead.
class HybridClock {
 public:
  explicit HybridClock(std::string device) : _last{0, 0, std::move(device)} {}

  // A stamp for a change made now (`physicalMs`: the wall clock).
  HlcStamp stamp(std::int64_t physicalMs);
  // Takes in a stamp received from another device. One whose wall time is
  // more than a day ahead of this machine's clock, or whose counter leaves
  // no room for a next one, is not learned (its change is still applied, in
  // the order of its stamp): one machine with a clock years ahead, or a
  // crafted line, must not carry every device's stamps along with it.
  void observe(const HlcStamp& remote, std::int64_t physicalMs);
  [[nodiscard]] const HlcStamp& last() const { return _last; }

 private:
  HlcStamp _last;
};

}  // namespace vimo
