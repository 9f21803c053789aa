/*
 * Builds display text from a session's words: tags and note become one line, and a refusal becomes
 * a localized sentence.
 */
#include "app/features/time_tracking/presentation/words_text.h"

namespace vimo {

std::string tagsText(const std::vector<std::string>& tags) {
  std::string text;
  for (const auto& tag : tags) {
    // The separator goes before every tag but the first, so none trails.
    if (!text.empty()) text += ' ';
    text += '#' + tag;
  }
  return text;
}

std::string typedWords(const SessionWords& words) {
  const auto tags = tagsText(words.tags);
  if (words.note.empty()) return tags;
  // Note "Call" with tag "client" gives "Call #client"; without tags the note stands alone.
  return tags.empty() ? words.note : words.note + ' ' + tags;
}

std::string wordsProblemText(WordsProblem problem, const AppLocalizations& texts) {
  switch (problem) {
    case WordsProblem::noteTooLong:
      return texts.noteTooLong(static_cast<int>(kMaxNoteCharacters));
    case WordsProblem::tooManyTags:
      return texts.tooManyTags(static_cast<int>(kMaxTags));
    case WordsProblem::tagTooLong:
      return texts.tagTooLong(static_cast<int>(kMaxTagCharacters));
    case WordsProblem::noSession:
      return texts.nothingTracked();
    case WordsProblem::notText:
      // Leaves the switch for the general answer below.
      break;
  }
  return texts.wordsNotText();
}

}  // namespace vimo
