#pragma once

#include <cstdint>
#include <string>

namespace vimo {

// Numbers and money in a locale's own way, through ICU (in the module that
// formats dates, opened at first use).
class NumberFormatter {
 public:
  // "1.25" in English, "1,25" in French.
  static std::string hundredths(std::int64_t hundredths, const std::string& locale);
  // "1,204" in English, "1 204" in French.
  static std::string whole(std::int64_t n, const std::string& locale);
  // "€1,250.00", "1 250,00 €"; throws std::runtime_error for an unknown currency.
  static std::string money(std::int64_t hundredths, const std::string& currency,
                           const std::string& locale);
  // Whether `code` is a currency ICU knows ("EUR", "usd" is not).
  static bool knownCurrency(const std::string& code);
  // The currency of `locale`'s region ("EUR" for "fr_FR"), or empty.
  static std::string currencyOf(const std::string& locale);
  // The paper customary where `locale` points to: true for US Letter, false
  // for A4 (and when the region is unknown).
  static bool usesLetterPaper(const std::string& locale);
};

}  // namespace vimo
