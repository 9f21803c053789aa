/*
 * Checks in tables how a typed line becomes a note with tags, and which words are refused.
 * readTyped() takes the tags out of the line and adds them to those already there, while the tag
 * helpers add, remove and deduplicate regardless of case. wordsProblem() judges finished words and
 * gives nullopt when they are acceptable.
 */
#include "app/features/time_tracking/domain/session_words.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

using Tags = std::vector<std::string>;

TEST(SessionWordsTest, ReadsTheNoteAndItsHashTagsAsTyped) {
  // A '#' makes a tag only at the start of a word and with text after it. Runs of white space in
  // the note become one space, and an empty line still keeps the tags in `before`.
  struct Case {
    const char* typed;
    Tags before;
    SessionWords expected;
  };
  const Case cases[] = {
      {"Call with the designer #client #call", {}, {"Call with the designer", {"client", "call"}}},
      {"#Client review #client", {}, {"review", {"Client"}}},  // once, as first typed
      {"review #CLIENT", {"client"}, {"review", {"client"}}},  // already there
      {"Fix C# build # now", {}, {"Fix C# build # now", {}}},  // not tags
      {"  tab\there\nand   there  ", {}, {"tab here and there", {}}},
      {"#Été #été", {}, {"", {"Été"}}},
      {"", {"kept"}, {"", {"kept"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readTyped(c.typed, c.before), c.expected) << c.typed;
  }
  EXPECT_EQ(withoutTag({"Client", "call"}, "CLIENT"), (Tags{"call"}));
  EXPECT_EQ(withTag({"call"}, "  "), (Tags{"call"})) << "a blank tag is none";
  // Reading order ignores case: by bytes, "Client" would come before "call".
  EXPECT_EQ(distinctTags({"design", "Client", "call", "CLIENT", "été", "Été"}),
            (Tags{"call", "Client", "design", "été"}))
      << "each tag once, as first given, in reading order";
}

TEST(SessionWordsTest, RefusesWhatIsTooLongTooManyOrNotText) {
  const std::string note500(500, 'a');
  std::string accented;
  for (int i = 0; i < 500; ++i) accented += "é";  // 1,000 bytes, 500 characters
  Tags twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("t" + std::to_string(i));
  Tags twentyOne = twenty;
  twentyOne.push_back("one more");
  struct Case {
    SessionWords words;
    std::optional<WordsProblem> expected;
  };
  // The first case sits exactly on the limits for the note and the number of tags, the second on
  // the tag length; the next three go one over. "\xe9" and "\xff" are not valid UTF-8 here.
  const Case cases[] = {
      {{note500, twenty}, std::nullopt},
      {{accented, {std::string(40, 'x')}}, std::nullopt},
      {{note500 + "a", {}}, WordsProblem::noteTooLong},
      {{"", twentyOne}, WordsProblem::tooManyTags},
      {{"", {std::string(41, 'x')}}, WordsProblem::tagTooLong},
      {{"caf\xe9", {}}, WordsProblem::notText},
      {{"", {"\xff"}}, WordsProblem::notText},
  };
  for (const auto& c : cases) EXPECT_EQ(wordsProblem(c.words), c.expected) << c.words.note.size();
}

}  // namespace
}  // namespace vimo
