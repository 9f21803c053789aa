#include "app/features/reports/domain/apportion.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

TEST(ApportionTest, TheLargestFractionsTakeTheUnitsLeftAndThePartsAddUpToTheTotal) {
  const struct {
    std::int64_t total;
    std::vector<std::int64_t> numerators;
    std::int64_t denominator;
    std::vector<std::int64_t> parts;
  } cases[] = {
      {0, {}, 1000, {}},
      {3, {1600, 1600}, 1000, {2, 1}},           // 3.2 s cut: the earlier tie first
      {4, {1600, 1600, 1600}, 1000, {2, 1, 1}},  // 4.8 s cut to 4
      {5, {1600, 1600, 1600}, 1000, {2, 2, 1}},  // 4.8 s rounded to 5
      {2, {1100, 900}, 1000, {1, 1}},
      {7, {7000, 0}, 1000, {7, 0}},  // a part of nothing stays nothing
      {2, {999, 999, 2}, 1000, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(apportion(c.total, c.numerators, c.denominator), c.parts) << c.total;
  }
}

}  // namespace
}  // namespace vimo
