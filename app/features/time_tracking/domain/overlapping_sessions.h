#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/core/time/local_date_time.h"

namespace vimo {

// A stored session as the overlap of two devices' sessions sees it: when,
// how much of it was active, and where it was tracked ("" for this device).
struct TrackedSpan {
  std::int64_t id = 0;
  LocalDateTime start;
  LocalDateTime end;
  Duration active{0};
  std::string device;
};

// For each session, the sessions of other devices that overlap it in time
// (tracking left running on the desktop while working on the laptop). One
// device's own sessions never overlap: tracking and History keep them apart.
std::map<std::int64_t, std::vector<std::int64_t>> overlapsBetweenDevices(
    const std::vector<TrackedSpan>& spans);

// What each session counts for in the totals while overlaps stand, so that
// the time two devices tracked at once counts once: where sessions of two
// devices overlap, the one with more active time counts whole, and the other
// only its share of active time outside the overlap (its active time in
// proportion to the part of its span that no greater session covers). A
// session that overlaps nothing counts whole. Keyed by id.
std::map<std::int64_t, Duration> countedOnce(const std::vector<TrackedSpan>& spans);

}  // namespace vimo
