/*
 * Checks how names are ordered and when two count as the same. NameOrder compares by the rules of
 * a locale, sortedByName() sorts items with it, and nameProblem() uses its same() to refuse a name
 * already taken. Sorting tells case and accents apart, whereas same() ignores case but not
 * accents.
 */
#include "app/core/l10n/name_order.h"

#include <gtest/gtest.h>

#include "app/features/projects/domain/name_rules.h"

namespace vimo {
namespace {

struct Named {
  std::string name;
};

// Wraps each string in a Named, since sortedByName() takes items that carry a name, and unwraps
// them in the order it gives.
std::vector<std::string> sorted(std::vector<std::string> names, const std::string& locale) {
  std::vector<Named> items;
  for (auto& name : names) items.push_back({std::move(name)});
  std::vector<std::string> out;
  for (auto& item : sortedByName(std::move(items), NameOrder(locale))) out.push_back(item.name);
  return out;
}

TEST(NameOrderTest, SortsAndComparesNamesAsPeopleOfTheLanguageDo) {
  const std::vector<std::string> names{"zeta", "Éditions", "Editions", "apple", "Banana", "Apple"};
  for (const char* locale : {"en", "fr"}) {
    // Case and accents only break ties: "apple" comes before "Apple" and "Editions" before
    // "Éditions", but both pairs stay together.
    EXPECT_EQ(sorted(names, locale), (std::vector<std::string>{"apple", "Apple", "Banana",
                                                               "Editions", "Éditions", "zeta"}))
        << locale;
  }
  // Swedish puts Ö after Z, as Swedes do.
  EXPECT_EQ(sorted({"Örebro", "Zeta", "Oslo"}, "sv"),
            (std::vector<std::string>{"Oslo", "Zeta", "Örebro"}));

  // Names of plain letters, digits and spaces sort without ICU, exactly as
  // ICU sorts them: checked against ICU's order for the same names, which a
  // name with an accent among them brings in.
  const std::vector<std::string> plainNames{
      "a",  "A",    "b", "B",  "ab", "Ab",  "aB",  "AB",  "a b", "a1",    "a10", "a2",
      "1a", "10",   "2", "Z",  "z",  "zz",  "a a", "aa",  "A a", "Web 2", "Web", "web",
      "W",  "Web2", "0", "00", "a0", "b a", "ba",  "B A", "x9y", "x 9",   "X",   "Admin"};
  for (const char* locale : {"en", "fr"}) {
    auto withIcu = sorted(
        [&] {
          auto names = plainNames;
          names.push_back("é");
          return names;
        }(),
        locale);
    // "é" was added exactly once, so find() always has something to erase; what is left is ICU's
    // order for the plain names.
    withIcu.erase(std::find(withIcu.begin(), withIcu.end(), "é"));
    EXPECT_EQ(sorted(plainNames, locale), withIcu) << locale;
  }

  const NameOrder order("en");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Only case is ignored: an accent, a space or "ß" against "ss" still makes two different names.
  for (const auto& c : {Case{"Admin", "admin", true}, Case{"ADMIN", "Admin", true},
                        Case{"Éditions", "Editions", false}, Case{"Admin", "Admin 2", false},
                        Case{"Straße", "Strasse", false}, Case{"", "", true},
                        Case{"Web 2", "web 2", true}, Case{"Web2", "Web 2", false}}) {
    EXPECT_EQ(order.same(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

TEST(NameRulesTest, RefusesAnEmptyNameAndOneASiblingHas) {
  const NameOrder order("fr");
  // Holds order by reference, so order must outlive it.
  const SameName same = [&order](const std::string& a, const std::string& b) {
    return order.same(a, b);
  };
  const std::vector<std::string> taken{"Writing", "Éditions"};
  struct Case {
    const char* name;
    std::optional<NameProblem> expected;
  };
  // "writing" clashes with "Writing", and "ÉDITIONS" with "Éditions", so case is ignored beyond
  // ASCII; "Editions" lacks the accent and is free.
  for (const auto& c : {Case{"", NameProblem::empty}, Case{"writing", NameProblem::taken},
                        Case{"ÉDITIONS", NameProblem::taken}, Case{"Editions", std::nullopt},
                        Case{"Reading", std::nullopt}}) {
    EXPECT_EQ(nameProblem(c.name, taken, same), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace vimo
