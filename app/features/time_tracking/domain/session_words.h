#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

// What a session was for, in the person's words: one line of note and a set
// of short tags, compared without regard to case and shown as first typed.
struct SessionWords {
  std::string note;
  std::vector<std::string> tags;

  friend bool operator==(const SessionWords&, const SessionWords&) = default;
};

inline constexpr std::size_t kMaxNoteCharacters = 500;
inline constexpr std::size_t kMaxTags = 20;
inline constexpr std::size_t kMaxTagCharacters = 40;

// Why words cannot be kept as they are; the person is told, nothing is cut.
// noSession: they were for a session that has ended meanwhile.
enum class WordsProblem { noteTooLong, tooManyTags, tagTooLong, notText, noSession };

// One line, as stored: control characters (a pasted tab or line feed) become
// spaces, runs of spaces one, and the ends are trimmed.
std::string oneLine(std::string_view typed);

// "Call with the designer #client #Call" → the note "Call with the designer"
// and the tags added to `tags`, each once: "#word" is a tag wherever it
// stands, and one already there in another case stays as first typed.
SessionWords readTyped(std::string_view typed, std::vector<std::string> tags = {});

// Whether two tags are the same one: "Client" and "client", "Été" and "été".
bool sameTag(std::string_view a, std::string_view b);

// `tag` added unless the set holds it already (in any case).
std::vector<std::string> withTag(std::vector<std::string> tags, std::string_view tag);
// Every spelling of `tag` taken away.
std::vector<std::string> withoutTag(std::vector<std::string> tags, std::string_view tag);

// Each tag once (the first spelling given), in the order people read a list
// of names: "call", "Client", "été".
std::vector<std::string> distinctTags(const std::vector<std::string>& spellings);

// The first rule the words break, counting characters, not bytes.
std::optional<WordsProblem> wordsProblem(const SessionWords& words);

}  // namespace vimo
