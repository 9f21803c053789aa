/*
 * Turns typed text into a note and tags, compares and sorts tags, and checks the result against
 * the limits. Typed text goes through oneLine first, then readTyped deals its words out to the
 * note or, by way of withTag, to the tags. Tags are the same when their case folds are equal, so
 * adding, removing and listing agree on what a duplicate is. Nothing is kept between calls, and
 * the limits are applied in wordsProblem alone.
 */
#include "app/features/time_tracking/domain/session_words.h"

#include <glib.h>

#include <algorithm>
#include <memory>
#include <set>

namespace vimo {
namespace {

bool isText(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) == TRUE;
}

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

std::string folded(std::string_view text) {
  std::unique_ptr<gchar, decltype(&g_free)> fold(
      g_utf8_casefold(text.data(), static_cast<gssize>(text.size())), &g_free);
  return fold ? std::string(fold.get()) : std::string(text);
}

}  // namespace

std::string oneLine(std::string_view typed) {
  std::string line;
  bool space = false;
  for (const char c : typed) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned byte matters: the bytes of a multi-byte UTF-8 character are 0x80 or more and
    // pass through whole, while as a signed char they would be negative and count as below 0x20.
    if (byte < 0x20 || byte == 0x7F || c == ' ') {
      // A space is only owed here and written before the next kept character, so leading and
      // trailing ones vanish and "a", two tabs, "b" gives "a b".
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

SessionWords readTyped(std::string_view typed, std::vector<std::string> tags) {
  SessionWords words;
  words.tags = std::move(tags);
  std::string note;
  const auto line = oneLine(typed);
  std::size_t at = 0;
  while (at < line.size()) {
    auto end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    const std::string_view word(line.data() + at, end - at);
    // "#" alone, or "#" in the middle of a word ("C#"), stays in the note.
    if (word.size() > 1 && word.front() == '#') {
      words.tags = withTag(std::move(words.tags), word.substr(1));
    } else {
      if (!note.empty()) note += ' ';
      note.append(word);
    }
    at = end + 1;
  }
  words.note = std::move(note);
  return words;
}

bool sameTag(std::string_view a, std::string_view b) { return folded(a) == folded(b); }

std::vector<std::string> withTag(std::vector<std::string> tags, std::string_view tag) {
  const auto clean = oneLine(tag);
  if (clean.empty()) return tags;
  if (std::none_of(tags.begin(), tags.end(), [&](const auto& t) { return sameTag(t, clean); }))
    tags.push_back(clean);
  return tags;
}

std::vector<std::string> withoutTag(std::vector<std::string> tags, std::string_view tag) {
  std::erase_if(tags, [&](const auto& t) { return sameTag(t, tag); });
  return tags;
}

std::vector<std::string> distinctTags(const std::vector<std::string>& spellings) {
  std::vector<std::pair<std::string, std::string>> byFold;
  std::set<std::string> seen;
  for (const auto& tag : spellings) {
    auto fold = folded(tag);
    // The first spelling of a fold wins: "Client" followed by "client" leaves "Client" alone.
    if (seen.insert(fold).second) byFold.emplace_back(std::move(fold), tag);
  }
  std::stable_sort(byFold.begin(), byFold.end(), [](const auto& a, const auto& b) {
    return g_utf8_collate(a.first.c_str(), b.first.c_str()) < 0;
  });
  std::vector<std::string> tags;
  tags.reserve(byFold.size());
  for (auto& [fold, tag] : byFold) tags.push_back(std::move(tag));
  return tags;
}

std::optional<WordsProblem> wordsProblem(const SessionWords& words) {
  // Encoding is checked before any length because g_utf8_strlen expects valid UTF-8.
  if (!isText(words.note)) return WordsProblem::notText;
  for (const auto& tag : words.tags) {
    if (!isText(tag)) return WordsProblem::notText;
  }
  if (characters(words.note) > kMaxNoteCharacters) return WordsProblem::noteTooLong;
  if (words.tags.size() > kMaxTags) return WordsProblem::tooManyTags;
  for (const auto& tag : words.tags) {
    if (characters(tag) > kMaxTagCharacters) return WordsProblem::tagTooLong;
  }
  return std::nullopt;
}

}  // namespace vimo
