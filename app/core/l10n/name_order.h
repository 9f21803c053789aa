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
class NameOrder {
 public:
  explicit NameOrder(std::string locale) : _locale(std::move(locale)) {}

  // Two keys compare as the names sort.
  [[nodiscard]] std::string key(const std::string& name) const;
  [[nodiscard]] bool before(const std::string& a, const std::string& b) const {
    return key(a) < key(b);
  }
  [[nodiscard]] bool same(const std::string& a, const std::string& b) const;

 private:
  std::string _locale;
};

// `items` (each with a `name`) in `order`, each name's key made once.
template <class Item>
std::vector<Item> sortedByName(std::vector<Item> items, const NameOrder& order) {
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(order.key(items[i].name), i);
  std::sort(keys.begin(), keys.end());
  std::vector<Item> sorted;
  sorted.reserve(items.size());
  for (const auto& [key, index] : keys) sorted.push_back(std::move(items[index]));
  return sorted;
}

}  // namespace vimo
