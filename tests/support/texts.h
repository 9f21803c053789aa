#pragma once

#include "app/core/l10n/app_localizations.h"

namespace vimo {

// The program's own compiled translations, as the build leaves them.
inline const Translations& builtTranslations() {
  static const Translations translations(VIMO_TEST_LOCALE_DIR);
  return translations;
}

inline AppLocalizations englishTexts() { return *builtTranslations().lookup("en"); }
inline AppLocalizations frenchTexts() { return *builtTranslations().lookup("fr"); }

}  // namespace vimo
