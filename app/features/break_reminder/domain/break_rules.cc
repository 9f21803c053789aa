/*
 * Derives a break's choices: none when strict, otherwise the clamped allowance less today's
 * postponements, so 9 allowed and 4 used leaves 1.
 */
#include "app/features/break_reminder/domain/break_rules.h"

#include <algorithm>

namespace vimo {

BreakChoices breakChoices(const BreakPolicy& policy, int postponedToday) {
  if (policy.strict) return {};
  const int allowed = std::clamp(policy.postponesPerDay, 0, BreakPolicy::kMostPostponesPerDay);
  const int left = std::max(0, allowed - postponedToday);
  return {left > 0, left, policy.skipAllowed};
}

}  // namespace vimo
