/*
 * Cuts each share down to whole units, then ranks the shares by remainder to decide which ones
 * take the units left over.
 */
#include "app/features/reports/domain/apportion.h"

#include <algorithm>
#include <numeric>

namespace vimo {

std::vector<std::int64_t> apportion(std::int64_t total, const std::vector<std::int64_t>& numerators,
                                    std::int64_t denominator) {
  std::vector<std::int64_t> parts(numerators.size());
  std::int64_t left = total;
  for (std::size_t i = 0; i < numerators.size(); ++i) {
    parts[i] = numerators[i] / denominator;
    left -= parts[i];
  }
  std::vector<std::size_t> order(numerators.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return numerators[a] % denominator > numerators[b] % denominator;
  });
  // With total 10 and three numerators of 10 over 3, the parts are 3, 3, 3 and the first takes the
  // unit left.
  for (std::int64_t k = 0; k < left && !order.empty(); ++k)
    ++parts[order[static_cast<std::size_t>(k) % order.size()]];
  return parts;
}

}  // namespace vimo
