#include "app/core/l10n/name_order.h"

#include <array>
#include <optional>
#include <stdexcept>

#include "app/core/l10n/dates_module.h"
#include "modules/dates/date_format_module.h"

namespace vimo {
namespace {

std::optional<std::string> sortKey(const std::string& text, const std::string& locale,
                                   bool caseMatters) {
  try {
    static const auto make = datesModule().function<VimoSortKey>(VIMO_SORT_KEY_SYMBOL);
    std::array<char, 1024> out{};
    if (make(text.c_str(), locale.c_str(), caseMatters ? 1 : 0, out.data(), out.size()) != 0)
      return std::nullopt;
    return std::string(out.data());
  } catch (const std::runtime_error&) {
    return std::nullopt;  // the module is not there
  }
}

}  // namespace

std::string NameOrder::key(const std::string& name) const {
  // Ties between names ICU calls equal fall back to their bytes, so the
  // order never depends on the order they came in.
  return sortKey(name, _locale, true).value_or(std::string()) + '\0' + name;
}

bool NameOrder::same(const std::string& a, const std::string& b) const {
  if (a == b) return true;
  const auto first = sortKey(a, _locale, false);
  const auto second = sortKey(b, _locale, false);
  return first && second && *first == *second;
}

}  // namespace vimo
