#pragma once

#include "app/core/l10n/app_localizations.h"
#include "tests/support/test_paths.h"

namespace vimo {

// The program's own compiled translations, as the build leaves them.
inline const Translations& builtTranslations() {
  static const Translations translations(vimo::testing::builtLocaleFolder());
  return translations;
}

inline AppLocalizations englishTexts() { return *builtTranslations().lookup("en"); }
inline AppLocalizations frenchTexts() { return *builtTranslations().lookup("fr"); }

}  // namespace vimo
