#pragma once

#include <cstdint>
#include <vector>

namespace vimo {

// Shares `total` whole units out among parts whose exact sizes are
// numerators[i] / denominator (largest remainders): each part gets its whole
// units, then the units left go one each to the parts with the largest
// fractions, the earlier part first on a tie. When `total` is the exact sum
// cut or rounded to whole units, the parts add up to it and each is within
// one unit of its exact size. Numerators are not negative, the denominator is
// positive, and `total` is at least the sum of the whole units.
std::vector<std::int64_t> apportion(std::int64_t total, const std::vector<std::int64_t>& numerators,
                                    std::int64_t denominator);

}  // namespace vimo
