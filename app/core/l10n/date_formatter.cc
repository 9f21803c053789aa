#include "app/core/l10n/date_formatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <memory>
#include <stdexcept>

namespace vimo {
namespace {

std::string formatWith(const icu::UnicodeString& pattern, LocalDateTime when, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(pattern, locale, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("date format: ") + u_errorName(status));
  icu::UnicodeString text;
  format.format(static_cast<UDate>(when.millisecondsSinceEpoch()), text);
  std::string out;
  return text.toUTF8String(out);
}

}  // namespace

std::string DateFormatter::skeleton(LocalDateTime when, const std::string& skeleton, const std::string& locale) {
  const icu::Locale icuLocale(locale.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) throw std::runtime_error(std::string("date skeleton: ") + u_errorName(status));
  const auto best = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("date skeleton: ") + u_errorName(status));
  return formatWith(best, when, icuLocale);
}

std::string DateFormatter::pattern(LocalDateTime when, const std::string& pattern, const std::string& locale) {
  return formatWith(icu::UnicodeString::fromUTF8(pattern), when, icu::Locale(locale.c_str()));
}

}  // namespace vimo
