/*
 * Turns hundredths into a locale's text and answers questions about currencies and paper, through
 * functions looked up in the shared module. The formatting methods meet in one helper, which
 * throws the module's message when a call fails; the lookups by locale answer a failed call with
 * an empty string or false.
 */
#include "app/core/l10n/number_formatter.h"

#include <array>
#include <stdexcept>

#include "app/core/l10n/dates_module.h"
#include "modules/dates/date_format_module.h"

namespace vimo {
namespace {

std::string format(std::int64_t hundredths, const std::string& currency,
                   const std::string& locale) {
  std::array<char, 128> out{};
  // Static, so the symbol is looked up once; a lookup that throws is tried again at the next call.
  static const auto formatNumber =
      datesModule().function<VimoNumbersFormat>(VIMO_NUMBERS_FORMAT_SYMBOL);
  if (formatNumber(hundredths, currency.c_str(), locale.c_str(), out.data(), out.size()) != 0) {
    throw std::runtime_error(out.data());
  }
  return out.data();
}

}  // namespace

std::string NumberFormatter::hundredths(std::int64_t hundredths, const std::string& locale) {
  return format(hundredths, "", locale);
}

std::string NumberFormatter::whole(std::int64_t n, const std::string& locale) {
  // The module writes two decimals, after one ASCII separator: "1,204.00".
  auto text = format(n * 100, "", locale);
  // 1204 arrives as "1,204.00" and loses three characters; the size check keeps size() - 2 from
  // wrapping round.
  if (text.size() >= 3 && text.compare(text.size() - 2, 2, "00") == 0) text.resize(text.size() - 3);
  return text;
}

std::string NumberFormatter::money(std::int64_t hundredths, const std::string& currency,
                                   const std::string& locale) {
  return format(hundredths, currency, locale);
}

bool NumberFormatter::knownCurrency(const std::string& code) {
  // "usd" and "EURO" are refused here, without opening the module.
  if (code.size() != 3) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return datesModule().function<VimoCurrencyKnown>(VIMO_CURRENCY_KNOWN_SYMBOL)(code.c_str()) != 0;
}

std::string NumberFormatter::currencyOf(const std::string& locale) {
  const auto currency = datesModule().function<VimoLocaleCurrency>(VIMO_LOCALE_CURRENCY_SYMBOL);
  std::array<char, 16> out{};
  if (currency(locale.c_str(), out.data(), out.size()) != 0) return {};
  return out.data();
}

bool NumberFormatter::usesLetterPaper(const std::string& locale) {
  const auto paperSize = datesModule().function<VimoPaperSize>(VIMO_PAPER_SIZE_SYMBOL);
  int width = 0;
  int height = 0;
  if (paperSize(locale.c_str(), &width, &height) != 0) return false;
  // Letter's 215.9 by 279.4 mm, in whole millimetres.
  return width == 216 && height == 279;
}

}  // namespace vimo
