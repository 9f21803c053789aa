#pragma once

#include <string>

#include "app/core/time/local_date_time.h"

namespace vimo {

// Dates in a locale's own words, through ICU (in a module opened at the
// first date formatted).
class DateFormatter {
 public:
  // The locale's best pattern for a skeleton such as "yMMMM", "MMMd" or "E".
  static std::string skeleton(LocalDateTime when, const std::string& skeleton,
                              const std::string& locale);
  // A fixed pattern such as "EEEE d MMMM", with the locale's names.
  static std::string pattern(LocalDateTime when, const std::string& pattern,
                             const std::string& locale);
};

}  // namespace vimo
