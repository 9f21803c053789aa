#pragma once

#include "app/core/platform/shared_module.h"
#include "modules/dates/date_format_module.h"

namespace vimo {

// The ICU module (libvimo_dates.so), opened at its first use and kept for
// the run: a report formats tens of thousands of dates and figures, and
// opening the library for each cost more than formatting it.
inline const SharedModule& datesModule() {
  static const SharedModule module(VIMO_DATES_LIBRARY);
  return module;
}

}  // namespace vimo
