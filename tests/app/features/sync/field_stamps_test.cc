/*
 * Checks how each field of a put gets a hybrid clock stamp, and that a set of stamps survives
 * being written as text and read back. A case gives the fields as they are now, those last agreed,
 * the logged changes and the agreed stamps. The result is one common stamp, plus stamps of their
 * own for the fields that differ from it.
 */
#include "app/features/sync/domain/field_stamps.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

// Each stamp has a wall time no other has, so an expected value shows which input it came from.
const HlcStamp kMade{100, 0, "here"};
const HlcStamp kAgreedName{500, 0, "there"};
const HlcStamp kAgreedRest{400, 2, "here"};
const HlcStamp kRenamed{900, 0, "here"};
const HlcStamp kPutBack{950, 0, "here"};
const HlcStamp kNow{2000, 0, "here"};

// Gives every field back as its own group, so in these cases no field takes its stamp from
// another.
std::string groupOf(const std::string& field) { return field == "name" ? "name" : field; }

// When each field of a project's put changed, by what the row holds, what
// it last agreed, and what the change log says.
TEST(FieldStampsTest, EachFieldIsStampedWhenItChanged) {
  const nlohmann::json agreed{{"name", "Admin"}, {"archived", false}};
  const FieldStamps agreedStamps{kAgreedRest, {{"name", kAgreedName}}};
  struct Case {
    const char* what;
    nlohmann::json now;
    const nlohmann::json* agreed;
    std::map<std::string, HlcStamp> logged;
    const FieldStamps* agreedStamps;
    FieldStamps expected;
  };
  const nlohmann::json renamed{{"name", "Office"}, {"archived", false}};
  // In the first case the name takes 900 from the log and becomes the common stamp, while
  // `archived` keeps its agreed 400 as its own. When the row is sent again unchanged, both fields
  // keep their old stamps and the common one is still new, since it has to be this device's.
  const Case cases[] = {
      {"renamed here: the name as of the rename, the rest as agreed",
       renamed,
       &agreed,
       {{"name", kRenamed}},
       &agreedStamps,
       FieldStamps{kRenamed, {{"archived", kAgreedRest}}}},
      {"made here: every field as of its making",
       renamed,
       nullptr,
       {{"*", kPutBack}},
       nullptr,
       FieldStamps{kPutBack, {}}},
      {"from before the log, never agreed: as of the row's making",
       renamed,
       nullptr,
       {},
       nullptr,
       FieldStamps{kMade, {}}},
      {"changed by a program from before the log: now",
       renamed,
       &agreed,
       {},
       &agreedStamps,
       FieldStamps{kNow, {{"archived", kAgreedRest}}}},
      {"sent again after the folder lost it: each as it was stamped",
       agreed,
       nullptr,
       {},
       &agreedStamps,
       FieldStamps{kNow, {{"archived", kAgreedRest}, {"name", kAgreedName}}}},
      {"agreed before stamps were kept, unchanged: as of the row's making",
       renamed,
       &renamed,
       {{"archived", kRenamed}},
       nullptr,
       FieldStamps{kRenamed, {{"name", kMade}}}},
      {"a field gone (a task taken off) is a change",
       nlohmann::json{{"name", "Admin"}},
       &agreed,
       {{"archived", kRenamed}},
       &agreedStamps,
       FieldStamps{kRenamed, {{"name", kAgreedName}}}},
  };
  for (const auto& c : cases) {
    FieldsToStamp row;
    row.now = &c.now;
    row.agreed = c.agreed;
    row.logged = c.logged;
    row.groupOf = groupOf;
    row.agreedStamps = c.agreedStamps;
    row.made = kMade;
    // Supplies the stamp for a change the log has no entry for, as in the case of a program from
    // before the log.
    row.unlogged = [] { return kNow; };
    const auto stamped = stampFields(row);
    EXPECT_EQ(stamped.common, c.expected.common) << c.what;
    EXPECT_EQ(stamped.own, c.expected.own) << c.what;
    EXPECT_EQ(stamped.common.device, "here") << c.what << ": a put is this device's change";
  }
}

TEST(FieldStampsTest, TheirTextReadsBack) {
  // One set with only the common stamp and one with a field's own, so both forms of the text are
  // read back.
  for (const auto& stamps : {FieldStamps{kMade, {}}, FieldStamps{kNow, {{"name", kAgreedName}}}}) {
    const auto read = FieldStamps::parse(stamps.text());
    ASSERT_TRUE(read.has_value()) << stamps.text();
    EXPECT_EQ(read->common, stamps.common);
    EXPECT_EQ(read->own, stamps.own);
  }
  // Text that is not a set of stamps gives no value, even when it is valid JSON such as `[]` or a
  // number in place of a stamp.
  for (const char* bad : {"", "{", "{\"name\":3}", "1.x.d", "[]"})
    EXPECT_FALSE(FieldStamps::parse(bad).has_value()) << bad;
}

}  // namespace
}  // namespace vimo
