#pragma once

#include <string>

#include "app/core/l10n/app_localizations.h"
#include "app/features/time_tracking/domain/session_words.h"

namespace vimo {

// "Call with the designer #client #call": the words as typed in one field,
// and read back from it by readTyped.
std::string typedWords(const SessionWords& words);

// "#client #call", or empty.
std::string tagsText(const std::vector<std::string>& tags);

// Why the words are refused, for the person who typed them.
std::string wordsProblemText(WordsProblem problem, const AppLocalizations& texts);

}  // namespace vimo
