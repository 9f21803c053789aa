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

bool plain(const std::string& name) {
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// ICU's order for such names, level by level as it compares them: first the
// letters whatever their case (a space before digits, digits before letters),
// then lowercase before uppercase, then the bytes.
std::string plainKey(const std::string& name) {
  std::string key;
  key.reserve(name.size() * 2 + 2);
  for (char c : name) {
    const char l = lower(c);
    key += c == ' '                 ? '\x01'
           : (l >= '0' && l <= '9') ? static_cast<char>(0x10 + (l - '0'))
                                    : static_cast<char>(0x30 + (l - 'a'));
  }
  key += '\0';
  for (char c : name) key += (c >= 'A' && c <= 'Z') ? '\x02' : '\x01';
  key += '\0';
  return key + name;
}

}  // namespace

std::vector<std::string> NameOrder::keys(const std::vector<std::string>& names) const {
  std::vector<std::string> keys;
  keys.reserve(names.size());
  if (std::all_of(names.begin(), names.end(), plain)) {
    for (const auto& name : names) keys.push_back(plainKey(name));
    return keys;
  }
  // Ties between names ICU calls equal fall back to their bytes, so the
  // order never depends on the order they came in.
  for (const auto& name : names)
    keys.push_back(sortKey(name, _locale, true).value_or(std::string()) + '\0' + name);
  return keys;
}

bool NameOrder::same(const std::string& a, const std::string& b) const {
  if (a == b) return true;
  if (plain(a) && plain(b)) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
  }
  const auto first = sortKey(a, _locale, false);
  const auto second = sortKey(b, _locale, false);
  return first && second && *first == *second;
}

}  // namespace vimo
