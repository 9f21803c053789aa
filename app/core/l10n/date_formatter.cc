#include "app/core/l10n/date_formatter.h"

#include <array>
#include <stdexcept>
#include <string>

#include "app/core/l10n/dates_module.h"
#include "modules/dates/date_format_module.h"

namespace vimo {
namespace {

// ICU is heavy once loaded (docs/measuring.md) and only the statistics screen
// formats dates, so it lives in a module opened at the first date.
std::string format(LocalDateTime when, const std::string& pattern, bool isSkeleton,
                   const std::string& locale) {
  std::array<char, 256> out{};
  static const auto formatDate = datesModule().function<VimoDatesFormat>(VIMO_DATES_FORMAT_SYMBOL);
  if (formatDate(when.millisecondsSinceEpoch(), pattern.c_str(), isSkeleton ? 1 : 0, locale.c_str(),
                 out.data(), out.size()) != 0) {
    throw std::runtime_error(out.data());
  }
  return out.data();
}

}  // namespace

std::string DateFormatter::skeleton(LocalDateTime when, const std::string& skeleton,
                                    const std::string& locale) {
  return format(when, skeleton, true, locale);
}

std::string DateFormatter::pattern(LocalDateTime when, const std::string& pattern,
                                   const std::string& locale) {
  return format(when, pattern, false, locale);
}

}  // namespace vimo
