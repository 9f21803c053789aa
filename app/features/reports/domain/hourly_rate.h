#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vimo {

// A price per hour of work, in hundredths of the currency's unit whatever
// its own fraction digits (12 000 is 120.00 EUR an hour, or 120 JPY).
struct HourlyRate {
  std::int64_t hundredthsPerHour = 0;
  std::string currency;  // ISO 4217 code, "EUR"

  friend bool operator==(const HourlyRate&, const HourlyRate&) = default;
};

// A rate as a person types it: "85", "85.5", "85,50" (either decimal mark,
// at most two decimals, no sign, no thousands separators), in hundredths;
// nothing for anything else or a rate above a billion.
std::optional<std::int64_t> parseRateAmount(const std::string& text);

}  // namespace vimo
