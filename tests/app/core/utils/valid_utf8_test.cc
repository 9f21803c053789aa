#include "app/core/utils/valid_utf8.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

TEST(ValidUtf8Test, ReplacesWhatIsNotUtf8AndKeepsTheRest) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"Éditions 日本 🎉", "Éditions 日本 🎉"},
      {"\x80", "\uFFFD"},
      {"a\xC3", "a\uFFFD"},                      // cut inside a character
      {"\xF0\x9F\x8E!", "\uFFFD\uFFFD\uFFFD!"},  // three bytes of a four-byte one
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},    // a UTF-16 surrogate
      {std::string("a\0b", 3), "a\uFFFDb"},      // a NUL would end the text in C
  };
  for (const auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vimo
