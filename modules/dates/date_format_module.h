#pragma once

// The one entry point of the dates module (libvimo_dates.so), opened at the
// first date the application formats. A plain C signature: the module and
// the application share no C++ objects.

#include <cstddef>
#include <cstdint>

#define VIMO_DATES_LIBRARY "libvimo_dates.so"
#define VIMO_DATES_FORMAT_SYMBOL "vimo_dates_format"
#define VIMO_NUMBERS_FORMAT_SYMBOL "vimo_numbers_format"
#define VIMO_PAPER_SIZE_SYMBOL "vimo_paper_size"
#define VIMO_CURRENCY_KNOWN_SYMBOL "vimo_currency_known"
#define VIMO_LOCALE_CURRENCY_SYMBOL "vimo_locale_currency"
#define VIMO_SORT_KEY_SYMBOL "vimo_sort_key"

extern "C" {
// Formats the instant `epochMilliseconds` in the process's time zone with
// `pattern` (a fixed pattern, or a skeleton when `isSkeleton` is non-zero)
// and `locale`. Returns 0 and writes the UTF-8 text into `out`, or returns
// non-zero and writes the reason into `out`. `out` is always terminated.
using VimoDatesFormat = int (*)(std::int64_t epochMilliseconds, const char* pattern, int isSkeleton,
                                const char* locale, char* out, std::size_t outSize);

// Formats `hundredths` / 100 for `locale`: as an amount of `currency` (an ISO
// 4217 code, with the currency's own fraction digits) or, when `currency` is
// empty, as a number with two decimals. Same answer convention as above.
using VimoNumbersFormat = int (*)(std::int64_t hundredths, const char* currency, const char* locale,
                                  char* out, std::size_t outSize);

// The paper size customary in `locale`'s region, in millimetres. Returns 0
// on success.
using VimoPaperSize = int (*)(const char* locale, int* widthMm, int* heightMm);

// Non-zero when `code` is an ISO 4217 currency in use at some time.
using VimoCurrencyKnown = int (*)(const char* code);

// Writes the currency in use in `locale`'s region ("EUR" for fr_FR) into
// `out` (at least 4 bytes); returns 0 on success.
using VimoLocaleCurrency = int (*)(const char* locale, char* out, std::size_t outSize);

// Writes the sort key of the UTF-8 `text` in `locale`'s collation into
// `out`: two keys compare as byte strings (strcmp) as the texts sort for a
// person of that language. `caseMatters` zero: letters that differ only in
// case give one key ("Admin", "admin"), accents still count. The key holds no
// zero byte but its end. Returns 0, or non-zero (the key did not fit, or
// ICU refused) with the reason in `out`.
using VimoSortKey = int (*)(const char* text, const char* locale, int caseMatters, char* out,
                            std::size_t outSize);
}
