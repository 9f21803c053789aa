#include "app/core/l10n/app_localizations.h"

#include <cstdlib>
#include <stdexcept>

namespace vimo {
namespace {

// "fr_CA.UTF-8@euro" -> "fr"; "iw" -> "he" (deprecated subtags map forward).
std::string languageCodeOf(const std::string& locale) {
  const auto end = locale.find_first_of("_-.@");
  std::string code = locale.substr(0, end);
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (code == "iw") return "he";
  if (code == "in") return "id";
  if (code == "ji") return "yi";
  return code;
}

}  // namespace

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const std::string& locale) {
  const auto code = languageCodeOf(locale);
  if (code == "en") return std::make_unique<AppLocalizationsEn>();
  if (code == "fr") return std::make_unique<AppLocalizationsFr>();
  throw std::invalid_argument(
      "AppLocalizations.delegate failed to load unsupported locale \"" + locale +
      "\". This is likely an issue with the localizations generation tool. Please file an issue "
      "together with the localization configuration that produced it.");
}

std::string resolveLanguage(const std::string& storedCode, const std::string& desktop) {
  if (storedCode == "en" || storedCode == "fr") return storedCode;
  // "system", or a code no set supports: the desktop decides, English unless French.
  if (storedCode == "system" && languageCodeOf(desktop) == "fr") return "fr";
  return "en";
}

std::string desktopLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace vimo
