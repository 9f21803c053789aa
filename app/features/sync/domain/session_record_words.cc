/*
 * Puts a session's words into its record's fields and reads them back, checking the note and each
 * tag alone so that a refused one does not take the rest with it.
 */
#include "app/features/sync/domain/session_record_words.h"

namespace vimo {

void addWords(nlohmann::json& fields, const SessionWords& words) {
  if (!words.note.empty()) fields["note"] = words.note;
  if (!words.tags.empty()) fields["tags"] = words.tags;
}

SessionWords wordsOfRecord(const nlohmann::json& fields) {
  SessionWords words;
  if (const auto note = fields.find("note"); note != fields.end() && note->is_string()) {
    SessionWords alone{oneLine(note->get<std::string>()), {}};
    if (!wordsProblem(alone)) words.note = std::move(alone.note);
  }
  const auto tags = fields.find("tags");
  if (tags == fields.end() || !tags->is_array()) return words;
  for (const auto& tag : *tags) {
    // Counts the tags kept, so refused ones do not use up the limit.
    if (words.tags.size() == kMaxTags) break;
    if (!tag.is_string()) continue;
    SessionWords alone{{}, {oneLine(tag.get<std::string>())}};
    if (alone.tags.front().empty() || wordsProblem(alone)) continue;
    words.tags = withTag(std::move(words.tags), alone.tags.front());
  }
  return words;
}

}  // namespace vimo
