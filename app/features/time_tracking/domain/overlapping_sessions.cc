#include "app/features/time_tracking/domain/overlapping_sessions.h"

#include <algorithm>

namespace vimo {
namespace {

std::int64_t wholeMs(Duration d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

bool overlap(const TrackedSpan& a, const TrackedSpan& b) {
  return a.device != b.device && a.start < b.end && b.start < a.end;
}

// Which of two overlapping sessions counts whole: the more active one, the
// smaller id when they are equal, so every screen and device decides alike.
bool counts(const TrackedSpan& a, const TrackedSpan& b) {
  return a.active > b.active || (a.active == b.active && a.id < b.id);
}

// The spans in time order, so that each meets only those that start before it ends.
std::vector<const TrackedSpan*> byStart(const std::vector<TrackedSpan>& spans) {
  std::vector<const TrackedSpan*> sorted;
  for (const auto& span : spans)
    if (span.start < span.end) sorted.push_back(&span);
  std::sort(sorted.begin(), sorted.end(),
            [](const TrackedSpan* a, const TrackedSpan* b) { return a->start < b->start; });
  return sorted;
}

template <class Each>
void eachOverlap(const std::vector<TrackedSpan>& spans, Each each) {
  const auto sorted = byStart(spans);
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    for (std::size_t j = i + 1; j < sorted.size() && sorted[j]->start < sorted[i]->end; ++j) {
      if (overlap(*sorted[i], *sorted[j])) each(*sorted[i], *sorted[j]);
    }
  }
}

}  // namespace

std::map<std::int64_t, std::vector<std::int64_t>> overlapsBetweenDevices(
    const std::vector<TrackedSpan>& spans) {
  std::map<std::int64_t, std::vector<std::int64_t>> overlaps;
  eachOverlap(spans, [&](const TrackedSpan& a, const TrackedSpan& b) {
    overlaps[a.id].push_back(b.id);
    overlaps[b.id].push_back(a.id);
  });
  for (auto& [id, others] : overlaps) std::sort(others.begin(), others.end());
  return overlaps;
}

std::map<std::int64_t, Duration> countedOnce(const std::vector<TrackedSpan>& spans) {
  // For each session, the parts of its span covered by a session that counts
  // before it.
  std::map<std::int64_t, std::vector<std::pair<LocalDateTime, LocalDateTime>>> covered;
  eachOverlap(spans, [&](const TrackedSpan& a, const TrackedSpan& b) {
    const auto& lesser = counts(a, b) ? b : a;
    covered[lesser.id].emplace_back(std::max(a.start, b.start), std::min(a.end, b.end));
  });
  std::map<std::int64_t, Duration> counted;
  for (const auto& span : spans) {
    counted[span.id] = span.active;
    const auto parts = covered.find(span.id);
    if (parts == covered.end()) continue;
    auto pieces = parts->second;
    std::sort(pieces.begin(), pieces.end());
    Duration coveredLength{0};
    auto [from, to] = pieces.front();
    for (const auto& [start, end] : pieces) {
      if (start > to) {
        coveredLength += to - from;
        from = start;
      }
      to = std::max(to, end);
    }
    coveredLength += to - from;
    const auto length = span.end - span.start;
    const auto activeMs = wholeMs(span.active);
    const auto outsideMs = wholeMs(length - coveredLength);
    const auto lengthMs = std::max<std::int64_t>(1, wholeMs(length));
    counted[span.id] = milliseconds(activeMs * outsideMs / lengthMs);
  }
  return counted;
}

}  // namespace vimo
