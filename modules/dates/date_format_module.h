#pragma once

// The one entry point of the dates module (libvimo_dates.so), opened at the
// first date the application formats. A plain C signature: the module and
// the application share no C++ objects.

#include <cstddef>
#include <cstdint>

#define VIMO_DATES_LIBRARY "libvimo_dates.so"
#define VIMO_DATES_FORMAT_SYMBOL "vimo_dates_format"

extern "C" {
// Formats the instant `epochMilliseconds` in the process's time zone with
// `pattern` (a fixed pattern, or a skeleton when `isSkeleton` is non-zero)
// and `locale`. Returns 0 and writes the UTF-8 text into `out`, or returns
// non-zero and writes the reason into `out`. `out` is always terminated.
using VimoDatesFormat = int (*)(std::int64_t epochMilliseconds, const char* pattern, int isSkeleton,
                                const char* locale, char* out, std::size_t outSize);
}
