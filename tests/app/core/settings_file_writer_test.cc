#include <glib.h>
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/core/async/run_until_complete.h"
#include "app/core/platform/key_value_store.h"
#include "tests/fakes/fake_time.h"
#include "tests/fakes/fault_injecting_file_system.h"
#include "tests/support/temp_home.h"

// The settings file written on a thread of its own: also built and run under
// ThreadSanitizer (tests/thread_sanitizer).
namespace vimo {
namespace {

using async::runUntilComplete;
using nlohmann::json;

class SettingsFileWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path file() const { return home.dataHome() / "app" / "settings.json"; }
  json fileJson() const { return json::parse(testing::readFile(file())); }

  testing::TempHome home;
  testing::FakeTime time{LocalDateTime::local(2026, 12, 15, 9, 30)};
};

// The window's loop never waits for the disk: while the disk holds a write,
// the change is readable, the loop turns, and the file keeps its old contents.
TEST_F(SettingsFileWriterTest, WritesWaitForTheDiskOnTheWritersThreadNotTheWindows) {
  runUntilComplete(KeyValueStore(file(), time).setString("language", "en"));
  auto disk = std::make_shared<testing::FaultInjectingFileSystem>();
  std::promise<void> diskAnswers;
  disk->syncGate = diskAnswers.get_future().share();
  KeyValueStore store(file(), time, {}, disk, std::make_unique<async::WorkerExecutor>());

  auto write = store.setString("language", "fr");
  EXPECT_EQ(store.getString("language"), "fr");
  bool turned = false;
  g_timeout_add(
      10,
      [](gpointer data) {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &turned);
  for (int i = 0; i < 1000 && !turned; ++i) g_main_context_iteration(nullptr, TRUE);
  EXPECT_TRUE(turned) << "the loop ran while the disk held the write";
  EXPECT_FALSE(write.isDone());
  EXPECT_EQ(json::parse(testing::readFile(file()))["vimo.language"], "en");

  diskAnswers.set_value();
  runUntilComplete(write);
  EXPECT_EQ(fileJson()["vimo.language"], "fr");
  ASSERT_FALSE(disk->threads.empty());
  for (const auto thread : disk->threads) EXPECT_NE(thread, std::this_thread::get_id());
}

// Several changes while the disk is slow land in the order they were made,
// and a store destroyed while its writes wait still gets them to the disk.
TEST_F(SettingsFileWriterTest, QueuedWritesLandInOrderEvenWhenTheStoreGoesFirst) {
  {
    KeyValueStore store(file(), time, {}, nullptr, std::make_unique<async::WorkerExecutor>());
    for (int i = 1; i <= 20; ++i) static_cast<void>(store.setInt("checkpoint", i));
    static_cast<void>(store.setString("language", "fr"));
  }
  async::drainMainLoop();
  EXPECT_EQ(fileJson(), json::parse(R"({"vimo.checkpoint":20,"vimo.language":"fr"})"));
}

}  // namespace
}  // namespace vimo
