#include "app/features/sync/presentation/sync_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/core/async/run_until_complete.h"
#include "app/features/sync/data/sync_folder_watch.h"
#include "app/features/sync/domain/live_record.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"

namespace vimo {
namespace {

// Two devices, each with its real database and controller, one plain shared
// folder watched by the kernel; the gathering second runs on a fake clock.
class SyncControllerTest : public testing::DatabaseFixture {
 protected:
  struct Device {
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<StoredSessionsFeed> feed = std::make_shared<StoredSessionsFeed>();
    std::shared_ptr<SyncController> controller;
    int filesSeen = 0;
    int announced = 0;
    Subscription announcements;
  };

  std::filesystem::path root() const { return home.root() / "Sync"; }

  std::unique_ptr<Device> device(const std::string& id) {
    auto made = std::make_unique<Device>();
    const auto path = home.root() / id / db::AppDatabase::kFileName;
    std::filesystem::create_directories(path.parent_path());
    made->database = std::make_shared<db::AppDatabase>([path] { return path; });
    auto* seen = &made->filesSeen;
    made->controller = std::make_shared<SyncController>(
        SyncController::Dependencies{
            made->database,
            made->feed,
            &time,
            &time,
            [seen](const std::filesystem::path& folder, std::function<void()> onChange,
                   std::function<void()> onLive) {
              return std::make_shared<SyncFolderWatch>(
                  folder,
                  [seen, onChange] {
                    ++*seen;
                    onChange();
                  },
                  std::move(onLive));
            },
            {}},
        SyncController::Device{root(), id, id});
    auto* announced = &made->announced;
    made->announcements = made->feed->subscribe([announced] { ++*announced; });
    made->controller->onInit();
    return made;
  }

  // Runs the loop until `done` holds: the kernel's notices and the database
  // worker's replies arrive on it. Fails rather than hangs.
  template <class Condition>
  void settleUntil(Condition done, const char* what = "") {
    bool timedOut = false;
    const guint guard = g_timeout_add(
        10000,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timedOut);
    while (!done() && !timedOut) g_main_context_iteration(nullptr, TRUE);
    if (!timedOut) g_source_remove(guard);
    ASSERT_TRUE(done()) << what << ": not within 10 s";
  }

  // The same, letting each gathering second pass as soon as something waits
  // for it: a file's arrival is told by the kernel whenever it comes, and the
  // sync it starts runs on the database worker.
  template <class Condition>
  void settleGathering(Condition done, const char* what) {
    settleUntil(
        [&] {
          time.advance(SyncController::kGather);
          return done();
        },
        what);
  }

  std::int64_t total(Device& device) {
    const auto rows = await(device.database->customSelect(
        "SELECT COALESCE(SUM(active_ms), 0) AS total FROM work_sessions"));
    return std::get<std::int64_t>(rows.at(0).at("total"));
  }

  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 9)};
};

TEST_F(SyncControllerTest, AStoppedSessionLandsOnTheOtherDeviceOnceTheFolderIsThere) {
  auto laptop = device("laptop-1");
  auto desktop = device("desktop-2");
  time.advance(SyncController::kGather);
  settleUntil(
      [&] {
        return laptop->controller->status().get().synced &&
               desktop->controller->status().get().synced;
      },
      "first sync");
  EXPECT_FALSE(desktop->controller->status().get().folderAvailable)
      << "the folder is not mounted yet";

  // The folder appears (mounted, or made by the synchronisation tool).
  std::filesystem::create_directories(root());
  SyncFolder::mark(root());
  settleUntil([&] { return laptop->filesSeen > 0 && desktop->filesSeen > 0; }, "folder seen");
  settleGathering([&] { return desktop->controller->status().get().folderAvailable; },
                  "folder synced");

  // Stopped on the laptop: written into its folder, seen and shown on the desktop.
  await(laptop->database->customStatement(
      "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
      "(1000, 61000, 60000, 0, 61000)"));
  const int seenBefore = desktop->filesSeen;
  laptop->feed->announce();
  settleGathering([&] { return desktop->controller->status().get().lastReceived.has_value(); },
                  "received");
  EXPECT_GT(desktop->filesSeen, seenBefore) << "the desktop was told by the kernel";
  EXPECT_EQ(total(*desktop), 60000);
  EXPECT_EQ(desktop->announced, 1) << "TODAY, the board and History read again";
  EXPECT_EQ(desktop->controller->status().get().devices, std::vector<std::string>{"laptop-1"});
  EXPECT_FALSE(std::filesystem::exists(root() / "desktop-2"))
      << "nothing of its own to write, nothing written";
  for (auto* each : {laptop.get(), desktop.get()}) each->controller->close();
}

TEST_F(SyncControllerTest, ASyncOnItsWayOutlivesItsControllerAndChangesNothingAfter) {
  std::filesystem::create_directories(root());
  SyncFolder::mark(root());
  auto laptop = device("laptop-1");
  await(laptop->database->customStatement(
      "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
      "(1000, 61000, 60000, 0, 61000)"));
  auto syncing = laptop->controller->syncNow();
  auto again = laptop->controller->syncNow();  // gathered behind the first
  laptop->controller->close();
  laptop->controller.reset();
  // Their work on the database ends; nothing resumes into the closed controller.
  EXPECT_THROW(async::runUntilComplete(syncing), async::TaskDropped);
  async::runUntilComplete(again);         // gathered behind it, and answered as it closed
  time.advance(SyncController::kGather);  // nothing was left to fire
  EXPECT_EQ(laptop->announced, 0);
}

// Another machine's clock hours off: its start is shown in this one's time,
// with its day when that is not today.
TEST_F(SyncControllerTest, AnotherDevicesStartIsShownInThisDevicesTime) {
  std::filesystem::create_directories(root());
  SyncFolder::mark(root());
  auto desktop = device("desktop-2");
  settleGathering([&] { return desktop->controller->status().get().synced; }, "first sync");
  constexpr std::int64_t hour = 3'600'000;
  const auto now = time.now().millisecondsSinceEpoch();
  const struct {
    const char* device;
    std::int64_t clockAheadMs;  // how far its clock is ahead of the desktop's
    std::int64_t trackedMs;     // how long it has tracked
    bool today;
  } cases[] = {
      {"laptop-1", 3 * hour, hour / 2, true},     // "since 07:42" at 04:42 before
      {"tablet-3", -5 * hour, 10 * hour, false},  // a start yesterday, said with its day
      {"phone-4", 40'000, hour, true},  // seconds off, as files take time to come: as written
  };
  for (const auto& c : cases) {
    const auto writtenMs = now + c.clockAheadMs;
    std::filesystem::create_directories(root() / c.device);
    testing::writeFile(root() / c.device / LiveRecord::kFileName,
                       encodeLiveRecord({c.device, c.device, writtenMs, writtenMs - c.trackedMs}));
  }
  settleGathering([&] { return desktop->controller->status().get().trackingElsewhere.size() == 3; },
                  "the three live files read");
  const auto elsewhere = desktop->controller->status().get().trackingElsewhere;
  for (const auto& c : cases) {
    const auto found = std::find_if(elsewhere.begin(), elsewhere.end(),
                                    [&](const auto& e) { return e.device == c.device; });
    ASSERT_NE(found, elsewhere.end()) << c.device;
    const auto expected = c.clockAheadMs == 40'000 ? now + 40'000 - c.trackedMs : now - c.trackedMs;
    EXPECT_EQ(found->since.millisecondsSinceEpoch(), expected) << c.device;
    EXPECT_EQ(found->today, c.today) << c.device;
  }
  desktop->controller->close();
}

// A full disk, as a folder that refuses every write: the changes wait, the
// status line counts them, and they are tried again less often the longer
// it lasts, until the folder takes them.
TEST_F(SyncControllerTest, ChangesTheFolderRefusesWaitAndAreTriedAgainWithBackOff) {
  std::filesystem::create_directories(root());
  SyncFolder::mark(root());
  testing::writeFile(root() / "laptop-1", "in the way");
  auto laptop = device("laptop-1");
  settleGathering([&] { return laptop->controller->status().get().synced; }, "first sync");
  await(laptop->database->customStatement(
      "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
      "(1000, 61000, 60000, 0, 61000)"));
  laptop->feed->announce();
  settleGathering([&] { return laptop->controller->status().get().waiting == 1; }, "refused");
  EXPECT_TRUE(laptop->controller->status().get().problem.has_value());

  // The first retry, after kRetry, is refused as well; the next one waits
  // twice as long. The disk frees up just before it: nothing is written
  // until its time comes.
  auto pump = [&] {
    for (int i = 0; i < 5; ++i) {
      await(laptop->database->customSelect("SELECT 1"));  // the worker's earlier work is done
      async::pumpMainLoop(10);
    }
  };
  time.advance(SyncController::kRetry);
  pump();
  EXPECT_EQ(laptop->controller->status().get().waiting, 1u) << "tried again, refused again";
  time.advance(2 * SyncController::kRetry - std::chrono::seconds(1));
  std::filesystem::remove(root() / "laptop-1");
  pump();
  EXPECT_FALSE(std::filesystem::exists(root() / "laptop-1")) << "not tried before its time";
  time.advance(std::chrono::seconds(1));
  settleUntil([&] { return laptop->controller->status().get().waiting == 0; }, "written");
  EXPECT_FALSE(laptop->controller->status().get().problem.has_value());
  EXPECT_TRUE(std::filesystem::is_directory(root() / "laptop-1"));
  laptop->controller->close();
}

}  // namespace
}  // namespace vimo
