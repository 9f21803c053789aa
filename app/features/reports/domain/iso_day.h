#pragma once

#include <optional>
#include <string>

#include "app/core/time/local_date_time.h"

namespace vimo {

// "2026-12-31": the day as the command line, the dialog's date fields and
// file names write it.
std::string isoDay(LocalDateTime day);

// The local midnight of "2026-12-31", and only of a day that exists.
std::optional<LocalDateTime> parseIsoDay(const std::string& text);

}  // namespace vimo
