/*
 * Checks how a session checkpoint is kept in a JSON settings file and read back after a restart.
 * Saving puts the checkpoint's values into the key-value store in one write, reading rebuilds them
 * and clearing removes them. Opening a second store on the same file stands for a new process, so
 * what it reads has gone through the file and not through memory.
 */
#include <gtest/gtest.h>

#include "app/core/async/run_until_complete.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

using async::runUntilComplete;
using Store = SharedPrefsSessionCheckpointStore;

class CheckpointStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return home.root() / "settings.json"; }
  std::shared_ptr<KeyValueStore> open() { return std::make_shared<KeyValueStore>(file(), time); }

  testing::TempHome home;
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9)};
  // Members are initialised in the order they are declared: open() uses home and time, and store
  // needs settings, so this order must stay.
  std::shared_ptr<KeyValueStore> settings = open();
  Store store{settings};
};

TEST_F(CheckpointStoreTest, SavesAndReadsBackInWholeMilliseconds) {
  // The first four values carry stray microseconds and lose them: 1,000,999 becomes 1,000 ms,
  // 20,000,999 becomes 20,000 and 1,999 becomes 1. The carved parts are made of whole minutes, so
  // they can be compared unchanged.
  const SessionCheckpoint checkpoint{
      LocalDateTime::fromMicrosecondsSinceEpoch(1'000'999),
      LocalDateTime::fromMicrosecondsSinceEpoch(-2'500),
      Duration(20'000'999),
      Duration(1'999),
      std::int64_t{7},
      std::nullopt,
      {{std::nullopt, time.now(), time.now() + minutes(5), minutes(4), minutes(1), 7, std::nullopt},
       {std::nullopt, time.now() + minutes(5), time.now() + minutes(9), minutes(4), Duration(0), 3,
        4}}};
  runUntilComplete(store.save(checkpoint));
  EXPECT_EQ(settings->getInt(Store::kStartedAt), 1'000);
  EXPECT_EQ(settings->getInt(Store::kUpdatedAt), -3) << "rounded toward negative infinity";
  // Read back by a new process from the file.
  const auto read = runUntilComplete(Store(open()).read());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->startedAt, LocalDateTime::fromMillisecondsSinceEpoch(1'000));
  EXPECT_EQ(read->updatedAt, LocalDateTime::fromMillisecondsSinceEpoch(-3));
  EXPECT_EQ(read->active, milliseconds(20'000));
  EXPECT_EQ(read->idle, milliseconds(1));
  EXPECT_EQ(read->projectId, 7);
  EXPECT_EQ(read->taskId, std::nullopt);
  EXPECT_EQ(read->carved, checkpoint.carved) << "the parts cut from it, to the millisecond";

  // Only the carved entry is bad, with text where a number belongs; the rest of the checkpoint is
  // still valid, yet the whole read has to throw rather than drop the part.
  runUntilComplete(settings->setString(Store::kCarved, "[{\"started_at_ms\": \"soon\"}]"));
  EXPECT_THROW(runUntilComplete(Store(settings).read()), std::runtime_error)
      << "a damaged part is no checkpoint to trust";
}

TEST_F(CheckpointStoreTest, AllSixValuesLandInOneWrite) {
  const auto writes = settings->writeCount();
  runUntilComplete(store.save({time.now(), time.now(), seconds(1), seconds(2), 1, 2, {}}));
  EXPECT_EQ(settings->writeCount(), writes + 1);
  // This save must also delete what the first one left, or a later read would bring back project 1
  // and task 2.
  runUntilComplete(
      store.save({time.now(), time.now(), seconds(1), seconds(2), std::nullopt, std::nullopt, {}}));
  EXPECT_FALSE(settings->containsKey(Store::kProjectId)) << "a missing project removes the key";
  EXPECT_FALSE(settings->containsKey(Store::kCarved)) << "no parts, no key";
  EXPECT_FALSE(settings->containsKey(Store::kTaskId));
  runUntilComplete(store.clear());
  EXPECT_EQ(runUntilComplete(store.read()), std::nullopt);
  EXPECT_EQ(testing::readFile(file()), "{}");
}

TEST_F(CheckpointStoreTest, ReadsPartialAndBrokenCheckpointsByTheRules) {
  struct Case {
    const char* content;
    enum { none, zeroDurations, fails } expected;
  };
  // A start without an update time counts as no checkpoint, while missing durations read as zero.
  // A value of the wrong type throws. The last start would still fit 64 bits as microseconds
  // (9e18, below about 9.22e18), so it has to be refused by a check and not left to overflow.
  const Case cases[] = {
      {"{}", Case::none},
      {R"({"vimo.session_ckpt_started_at_ms":1000})", Case::none},
      {R"({"vimo.session_ckpt_started_at_ms":1000,"vimo.session_ckpt_updated_at_ms":2000})",
       Case::zeroDurations},
      {R"({"vimo.session_ckpt_started_at_ms":"1000","vimo.session_ckpt_updated_at_ms":2000})",
       Case::fails},
      {R"({"vimo.session_ckpt_started_at_ms":1000,"vimo.session_ckpt_updated_at_ms":2000,)"
       R"("vimo.session_ckpt_active_ms":1.5})",
       Case::fails},
      {R"({"vimo.session_ckpt_started_at_ms":9000000000000000,"vimo.session_ckpt_updated_at_ms":1})",
       Case::fails},
  };
  for (const auto& c : cases) {
    testing::writeFile(file(), c.content);
    Store reader(open());
    if (c.expected == Case::fails) {
      EXPECT_ANY_THROW(runUntilComplete(reader.read())) << c.content;
      continue;
    }
    const auto read = runUntilComplete(reader.read());
    if (c.expected == Case::none) {
      EXPECT_EQ(read, std::nullopt) << c.content;
    } else {
      ASSERT_TRUE(read) << c.content;
      EXPECT_EQ(read->active, Duration(0));
      EXPECT_EQ(read->idle, Duration(0));
    }
  }
}

}  // namespace
}  // namespace vimo
