/*
 * Turns typed search text into a query: readTyped separates the tags, and the rest is split at
 * spaces, with runs of spaces giving no empty words.
 */
#include "app/features/history/domain/session_search.h"

namespace vimo {

SessionQuery readQuery(std::string_view typed) {
  const auto words = readTyped(typed);
  SessionQuery query;
  query.tags = words.tags;
  std::size_t at = 0;
  const auto& note = words.note;
  while (at < note.size()) {
    auto end = note.find(' ', at);
    if (end == std::string::npos) end = note.size();
    if (end > at) query.words.push_back(note.substr(at, end - at));
    at = end + 1;
  }
  return query;
}

}  // namespace vimo
