#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/features/history/domain/session_history_repository.h"

namespace vimo {

// What the History search field asks: words to find in notes, tags and
// project and task names, and "#tag"s every match must carry (the
// database matches them: SessionHistoryRepository::entriesMatching).
struct SessionQuery {
  std::vector<std::string> words;
  std::vector<std::string> tags;

  [[nodiscard]] bool empty() const { return words.empty() && tags.empty(); }
  friend bool operator==(const SessionQuery&, const SessionQuery&) = default;
};

SessionQuery readQuery(std::string_view typed);

// The matches, newest first, at most `limit` of them listed; the total time
// and count are of all of them.
struct SearchResult {
  std::vector<HistoryEntry> entries;
  std::size_t count = 0;
  Duration total{0};
};

}  // namespace vimo
