#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "modules/dates/date_format_module.h"

namespace {

int answer(const std::string& text, char* out, std::size_t outSize, int result) {
  if (outSize == 0) return 1;
  if (text.size() >= outSize) {
    std::snprintf(out, outSize, "%s", "date text too long");
    return 1;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return result;
}

int failure(const char* what, UErrorCode status, char* out, std::size_t outSize) {
  return answer(std::string(what) + ": " + u_errorName(status), out, outSize, 1);
}

// Building a pattern generator loads the locale's whole calendar data; one
// per locale is kept for the life of the module. ICU's generator is not safe
// to share between threads, hence the lock.
class PatternGenerators {
 public:
  icu::UnicodeString bestPattern(const icu::Locale& locale, const icu::UnicodeString& skeleton,
                                 UErrorCode& status) {
    const std::lock_guard<std::mutex> lock(_mutex);
    auto& generator = _byLocale[locale.getName()];
    if (!generator) {
      generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
      if (U_FAILURE(status)) {
        generator.reset();
        return {};
      }
    }
    return generator->getBestPattern(skeleton, status);
  }

 private:
  std::mutex _mutex;
  std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> _byLocale;
};

PatternGenerators& patternGenerators() {
  static PatternGenerators generators;
  return generators;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vimo_dates_format(
    std::int64_t epochMilliseconds, const char* pattern, int isSkeleton, const char* locale,
    char* out, std::size_t outSize) {
  const icu::Locale icuLocale(locale);
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString effective = icu::UnicodeString::fromUTF8(pattern);
  if (isSkeleton != 0) {
    effective = patternGenerators().bestPattern(icuLocale, effective, status);
    if (U_FAILURE(status)) return failure("date skeleton", status, out, outSize);
  }
  icu::SimpleDateFormat format(effective, icuLocale, status);
  if (U_FAILURE(status)) return failure("date format", status, out, outSize);
  icu::UnicodeString text;
  format.format(static_cast<UDate>(epochMilliseconds), text);
  std::string utf8;
  return answer(text.toUTF8String(utf8), out, outSize, 0);
}
