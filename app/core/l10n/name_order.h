#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace vimo {

// Names in the order a person of the interface language sorts them
// ("apple" beside "Apple", "Éditions" beside "Editions"), through ICU's
// collation, and which two names are one ("Admin" and "admin" are; "Éditions"
// and "Editions" are not). Without the ICU module, byte order and exact
// equality: names still sort, the same way every time.
//
// Names of plain letters, digits and spaces, as most are, sort by a rule of
// their own that gives ICU's order for them: the ICU module (megabytes once
// its collation is in memory) is loaded only when a name needs it.
class NameOrder {
 public:
  explicit NameOrder(std::string locale) : _locale(std::move(locale)) {}

  // One key per name, in order; two keys compare as their names sort. Keys
  // of one call compare with each other only.
  [[nodiscard]] std::vector<std::string> keys(const std::vector<std::string>& names) const;
  [[nodiscard]] bool same(const std::string& a, const std::string& b) const;

 private:
  std::string _locale;
};

// `items` (each with a `name`) in `order`, each name's key made once.
template <class Item>
std::vector<Item> sortedByName(std::vector<Item> items, const NameOrder& order) {
  std::vector<std::string> names;
  names.reserve(items.size());
  for (const auto& item : items) names.push_back(item.name);
  const auto keys = order.keys(names);
  std::vector<std::pair<std::string, std::size_t>> keyed;
  keyed.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keyed.emplace_back(keys[i], i);
  std::sort(keyed.begin(), keyed.end());
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const auto& [key, index] : keyed) sorted.push_back(std::move(items[index]));
  return sorted;
}

}  // namespace vimo
