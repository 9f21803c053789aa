/*
 * Turns dates, amounts, sort keys and locale facts into plain C results through ICU. The functions
 * that format a date, format an amount or make a sort key fetch a cached ICU object by locale and
 * options, building it on first use under the cache's lock. Text goes out as UTF-8 through one
 * shared helper that checks the caller's buffer. There 0 means success and 1 failure, usually with
 * a message in the buffer in place of the text; the currency check answers 1 for yes instead.
 */
#include <unicode/coll.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ucurr.h>
#include <unicode/ulocdata.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "modules/dates/date_format_module.h"

namespace {

// Hands a text to the caller with its terminator, or reports that it does not fit. `result` is
// returned only when the text was copied whole, so a success code never goes with a shortened
// text. With outSize 5, four bytes fit and five do not.
int answer(const std::string& text, char* out, std::size_t outSize, int result) {
  if (outSize == 0) return 1;
  if (text.size() >= outSize) {
    // snprintf cuts the message to the buffer and still terminates it, so even a tiny buffer holds
    // a valid C string.
    std::snprintf(out, outSize, "%s", "date text too long");
    return 1;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return result;
}

// Returns 1 whether or not the message itself fits, so callers can return its value directly.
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
    // The key is ICU's normalised name, so "de-DE" and "de_DE" share one generator. The reference
    // points into the map and is filled in place below.
    auto& generator = _byLocale[locale.getName()];
    if (!generator) {
      generator.reset(icu::DateTimePatternGenerator::createInstance(locale, status));
      if (U_FAILURE(status)) {
        // createInstance may set an error; the empty entry left here makes the next call try again
        // instead of using a half-made generator.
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
  // Built on the first call; the language makes that safe when several threads arrive at once.
  static PatternGenerators generators;
  return generators;
}

// A formatter per locale and pattern (or skeleton), built once: building one
// reads the locale's calendar data, and a report formats thousands of days.
// ICU's formatters keep a calendar they change while formatting, so each is
// used under the lock.
class DateFormats {
 public:
  bool format(const char* locale, const char* pattern, bool isSkeleton, UDate when,
              std::string& utf8, UErrorCode& status) {
    const std::lock_guard<std::mutex> lock(_mutex);
    // The control character keeps locale and pattern apart and tells the two uses of one text:
    // "yMMMd" as a skeleton is first turned into the locale's own pattern, while as a pattern it
    // is used literally.
    auto& format = _byKey[std::string(locale) + (isSkeleton ? "\x01" : "\x02") + pattern];
    if (!format) {
      const icu::Locale icuLocale(locale);
      icu::UnicodeString effective = icu::UnicodeString::fromUTF8(pattern);
      if (isSkeleton) {
        // Takes the generators' lock while this one is held. The generators never call back into
        // this class, so the two locks are only ever taken in this order.
        effective = patternGenerators().bestPattern(icuLocale, effective, status);
        if (U_FAILURE(status)) return false;
      }
      // Kept in a local until the status is known, so a formatter that failed to build never
      // enters the map and a later call starts over.
      auto made = std::make_unique<icu::SimpleDateFormat>(effective, icuLocale, status);
      if (U_FAILURE(status)) return false;
      format = std::move(made);
    }
    icu::UnicodeString text;
    format->format(when, text);
    // toUTF8String appends, so the caller must pass an empty string.
    text.toUTF8String(utf8);
    return true;
  }

 private:
  std::mutex _mutex;
  std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> _byKey;
};

DateFormats& dateFormats() {
  static DateFormats formats;
  return formats;
}

// A decimal text of hundredths, exact at any size: "-1234.05".
std::string decimalText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Negating after the cast to unsigned gives the right magnitude even for the smallest 64-bit
  // value, whose positive counterpart does not fit the signed type.
  const auto magnitude = negative ? -static_cast<unsigned long long>(hundredths)
                                  : static_cast<unsigned long long>(hundredths);
  const auto fraction = magnitude % 100;
  // The sign is written separately because the whole part may be 0: -5 gives "-", "0", ".0" and
  // "5", so "-0.05". From 10 hundredths on no padding zero is needed: 50 gives "0.50".
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + (fraction < 10 ? ".0" : ".") +
         std::to_string(fraction);
}

// A formatter per locale and currency, built once: a report formats
// thousands of figures. ICU's localized formatters are immutable and safe to
// share between threads; the lock guards the map.
class NumberFormatters {
 public:
  // The pointer stays valid after the lock is released: entries are never removed or replaced, and
  // a growing map does not move the formatters. Null means that `status` holds the reason.
  const icu::number::LocalizedNumberFormatter* find(const std::string& locale,
                                                    const std::string& currency,
                                                    UErrorCode& status) {
    const std::lock_guard<std::mutex> lock(_mutex);
    auto& formatter = _byKey[locale + "/" + currency];
    if (!formatter) {
      auto settings = icu::number::NumberFormatter::withLocale(icu::Locale(locale.c_str()));
      std::unique_ptr<icu::number::LocalizedNumberFormatter> made;
      if (currency.empty()) {
        // Without a currency the figure has exactly two decimals. With one, ICU applies that
        // currency's own digits, so 1234.05 in JPY shows no decimals.
        made = std::make_unique<icu::number::LocalizedNumberFormatter>(
            settings.precision(icu::number::Precision::fixedFraction(2)));
      } else {
        icu::UnicodeString code = icu::UnicodeString::fromUTF8(currency);
        // The constructor is given no length and needs a terminated buffer. A code that is not
        // three letters long sets the status.
        const icu::CurrencyUnit unit(code.getTerminatedBuffer(), status);
        if (U_FAILURE(status)) return nullptr;
        made = std::make_unique<icu::number::LocalizedNumberFormatter>(settings.unit(unit));
      }
      formatter = std::move(made);
    }
    return formatter.get();
  }

 private:
  std::mutex _mutex;
  std::map<std::string, std::unique_ptr<icu::number::LocalizedNumberFormatter>> _byKey;
};

NumberFormatters& numberFormatters() {
  static NumberFormatters formatters;
  return formatters;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int vimo_numbers_format(std::int64_t hundredths,
                                                                          const char* currency,
                                                                          const char* locale,
                                                                          char* out,
                                                                          std::size_t outSize) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* formatter = numberFormatters().find(locale, currency, status);
  if (formatter == nullptr || U_FAILURE(status)) return failure("currency", status, out, outSize);
  // Passing decimal text rather than a double keeps large amounts exact to the last hundredth.
  const auto text = decimalText(hundredths);
  const auto formatted = formatter->formatDecimal(icu::StringPiece(text), status);
  if (U_FAILURE(status)) return failure("number format", status, out, outSize);
  std::string utf8;
  formatted.toString(status).toUTF8String(utf8);
  if (U_FAILURE(status)) return failure("number text", status, out, outSize);
  return answer(utf8, out, outSize, 0);
}

extern "C" __attribute__((visibility("default"))) int vimo_currency_known(const char* code) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(code);
  if (text.length() != 3) return 0;
  UErrorCode status = U_ZERO_ERROR;
  // The range covers every date ICU can express, so a currency withdrawn long ago, such as DEM,
  // counts as known.
  const UBool known = ucurr_isAvailable(text.getBuffer(), U_DATE_MIN, U_DATE_MAX, &status);
  return U_SUCCESS(status) && known ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int vimo_locale_currency(const char* locale,
                                                                           char* out,
                                                                           std::size_t outSize) {
  UErrorCode status = U_ZERO_ERROR;
  // Room for three letters and the terminator.
  UChar code[4] = {};
  ucurr_forLocale(locale, code, 4, &status);
  // Returns without touching `out`, so the caller must not read a message there after this
  // failure.
  if (U_FAILURE(status) || code[0] == 0) return 1;
  std::string utf8;
  icu::UnicodeString(code, 3).toUTF8String(utf8);
  return answer(utf8, out, outSize, 0);
}

namespace {

// One collator per locale and strength, kept for the module's life: making
// one loads the locale's tailoring. A collator is safe to share for reading
// once made; the map is not, hence the lock.
class Collators {
 public:
  const icu::Collator* of(const char* locale, bool caseMatters, UErrorCode& status) {
    const std::lock_guard<std::mutex> lock(_mutex);
    // The suffix gives each strength its own collator, since the strength is a setting of the
    // object and changing a shared one would alter other callers' order.
    auto& collator = _byLocale[std::string(locale) + (caseMatters ? "/3" : "/2")];
    if (!collator) {
      collator.reset(icu::Collator::createInstance(icu::Locale(locale), status));
      if (U_FAILURE(status)) {
        collator.reset();
        return nullptr;
      }
      // Set before the pointer is first handed out, after which the collator is only read.
      // Secondary strength ignores case but still tells "a" from "á"; tertiary also tells "a" from
      // "A".
      collator->setStrength(caseMatters ? icu::Collator::TERTIARY : icu::Collator::SECONDARY);
    }
    return collator.get();
  }

 private:
  std::mutex _mutex;
  std::map<std::string, std::unique_ptr<icu::Collator>> _byLocale;
};

}  // namespace

// Writes a key of raw bytes, not readable text: comparing two keys byte by byte orders the texts
// as the locale does. Keys compare meaningfully only when made with the same locale and
// `caseMatters`.
extern "C" __attribute__((visibility("default"))) int vimo_sort_key(const char* text,
                                                                    const char* locale,
                                                                    int caseMatters, char* out,
                                                                    std::size_t outSize) {
  static Collators collators;
  UErrorCode status = U_ZERO_ERROR;
  const auto* collator = collators.of(locale, caseMatters != 0, status);
  if (collator == nullptr) return failure("collator", status, out, outSize);
  const auto unicode = icu::UnicodeString::fromUTF8(text);
  const auto length =
      collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(out), static_cast<int32_t>(outSize));
  // The length returned is the one needed and already counts the closing zero byte, so a key of
  // exactly outSize bytes fits. A longer one is overwritten by the message, since a cut key would
  // sort wrongly.
  if (length <= 0 || static_cast<std::size_t>(length) > outSize) {
    return answer("sort key too long", out, outSize, 1);
  }
  return 0;
}

extern "C" __attribute__((visibility("default"))) int vimo_paper_size(const char* locale,
                                                                      int* widthMm, int* heightMm) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t height = 0;
  int32_t width = 0;
  // ICU takes height before width, the reverse of this function's own parameters, and answers in
  // millimetres. The caller's values are set only on success.
  ulocdata_getPaperSize(locale, &height, &width, &status);
  if (U_FAILURE(status)) return 1;
  *widthMm = width;
  *heightMm = height;
  return 0;
}

// A UDate is also milliseconds since the epoch, so the number needs only a cast. The formatter is
// given no time zone and uses ICU's default one.
extern "C" __attribute__((visibility("default"))) int vimo_dates_format(
    std::int64_t epochMilliseconds, const char* pattern, int isSkeleton, const char* locale,
    char* out, std::size_t outSize) {
  UErrorCode status = U_ZERO_ERROR;
  std::string utf8;
  const bool formatted = dateFormats().format(locale, pattern, isSkeleton != 0,
                                              static_cast<UDate>(epochMilliseconds), utf8, status);
  if (!formatted) return failure("date format", status, out, outSize);
  return answer(utf8, out, outSize, 0);
}
