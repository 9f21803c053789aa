#include "app/features/sync/presentation/sync_service.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/async/run_until_complete.h"
#include "app/features/sync/data/sync_folder_watch.h"
#include "app/features/sync/presentation/sync_status_text.h"
#include "tests/fakes/fake_time.h"
#include "tests/support/database_fixture.h"
#include "tests/support/texts.h"

namespace vimo {
namespace {

// Each device as the program builds it: a real database, a real settings
// file, the service over them, the folder watched by the kernel; its
// tracking is a value the test sets. Time and timers are fake.
class SyncServiceTest : public testing::DatabaseFixture {
 protected:
  struct Device {
    std::shared_ptr<KeyValueStore> store;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<StoredSessionsFeed> feed = std::make_shared<StoredSessionsFeed>();
    std::optional<LocalDateTime> trackingSince;
    Observable<int> trackingChanges{0};
    std::shared_ptr<SyncService> service;

    void track(std::optional<LocalDateTime> since) {
      trackingSince = since;
      trackingChanges.set(trackingChanges.get() + 1);
    }
  };

  std::filesystem::path folder() const { return home.root() / "Sync"; }

  std::unique_ptr<Device> device(const std::string& name) {
    auto made = std::make_unique<Device>();
    const auto place = home.root() / name;
    std::filesystem::create_directories(place);
    made->store = std::make_shared<KeyValueStore>(place / "settings.json", time);
    made->database =
        std::make_shared<db::AppDatabase>([place] { return place / db::AppDatabase::kFileName; });
    start(*made, name);
    return made;
  }

  void start(Device& made, const std::string& hostName, bool standBy = false) {
    auto* device = &made;
    made.service = std::make_shared<SyncService>(SyncService::Dependencies{
        made.database,
        made.feed,
        std::make_shared<SyncSettings>(made.store, [hostName] { return hostName; }),
        &time,
        &time,
        [](const std::filesystem::path& root, std::function<void()> onChange,
           std::function<void()> onLive) -> std::shared_ptr<void> {
          return std::make_shared<SyncFolderWatch>(root, std::move(onChange), std::move(onLive));
        },
        {},
        [device] { return device->trackingSince; },
        [device](std::function<void()> changed) {
          return device->trackingChanges.subscribe([changed](int) { changed(); });
        },
        standBy});
    made.service->onInit();
  }

  // Runs the loop, letting each gathering second pass, until `done` holds.
  template <class Condition>
  void settleUntil(Condition done, const char* what) {
    bool timedOut = false;
    const guint guard = g_timeout_add(
        10000,
        [](gpointer flag) -> gboolean {
          *static_cast<bool*>(flag) = true;
          return G_SOURCE_REMOVE;
        },
        &timedOut);
    // The fake clock moves a gathering second every 10 ms of real time:
    // both devices share it, and a file that takes real milliseconds to
    // arrive must not look an hour late to the reader because the loop
    // raced the clock past it.
    const guint ticker = g_timeout_add(
        10,
        [](gpointer clock) -> gboolean {
          static_cast<testing::FakeTime*>(clock)->advance(SyncController::kGather);
          return G_SOURCE_CONTINUE;
        },
        &time);
    while (!done() && !timedOut) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(ticker);
    if (!timedOut) g_source_remove(guard);
    ASSERT_TRUE(done()) << what << ": not within 10 s";
  }

  testing::FakeTime time{LocalDateTime::local(2026, 12, 16, 9)};
};

TEST_F(SyncServiceTest, TurnedOnKeptAcrossARestartAndOffAgain) {
  std::filesystem::create_directories(folder());
  auto laptop = device("laptop");
  EXPECT_FALSE(laptop->service->setup().get().on()) << "off by default";
  EXPECT_EQ(laptop->service->setup().get().deviceName, "laptop") << "the host's name";
  const auto id = laptop->service->setup().get().deviceId;
  EXPECT_EQ(laptop->service->configure(std::nullopt, "Laptop ☕"), std::nullopt);

  EXPECT_EQ(laptop->service->configure(folder().string(), std::nullopt), std::nullopt);
  settleUntil([&] { return laptop->service->status().get().folderAvailable; }, "first sync");

  // The same setup and the same device folder after a restart.
  laptop->service->close();
  start(*laptop, "laptop");
  EXPECT_EQ(laptop->service->setup().get(), (SyncSetup{folder().string(), "Laptop ☕", id}));
  const auto writes = laptop->store->writeCount();
  EXPECT_EQ(laptop->service->configure(folder().string(), "Laptop ☕"), std::nullopt);
  EXPECT_EQ(laptop->store->writeCount(), writes) << "an unchanged answer writes nothing";

  // The marker lost (the folder emptied by hand): not the folder any more,
  // until the person chooses it again, which marks it and syncs.
  std::filesystem::remove(folder() / SyncFolder::kMarkerName);
  laptop->service->close();
  start(*laptop, "laptop");
  settleUntil([&] { return laptop->service->status().get().synced; },
              "a sync of the folder without its marker");
  EXPECT_FALSE(laptop->service->status().get().folderAvailable);
  EXPECT_EQ(laptop->service->configure(folder().string(), std::nullopt), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(folder() / SyncFolder::kMarkerName));
  settleUntil([&] { return laptop->service->status().get().folderAvailable; },
              "a sync once chosen again");

  // Refused whole: neither the name nor the folder changes.
  EXPECT_EQ(laptop->service->configure((home.root() / "gone").string(), "desk"),
            SyncSetupRefusal::folderMissing);
  EXPECT_EQ(laptop->service->setup().get().deviceName, "Laptop ☕");

  EXPECT_EQ(laptop->service->configure("", std::nullopt), std::nullopt);
  EXPECT_FALSE(laptop->service->setup().get().on());
  EXPECT_EQ(laptop->service->status().get(), SyncStatus{});
  laptop->service->close();
  start(*laptop, "laptop");
  EXPECT_FALSE(laptop->service->setup().get().on()) << "off is kept too";
  laptop->service->close();
}

TEST_F(SyncServiceTest, AnotherDeviceTrackingIsShownUntilItStopsOrFallsSilent) {
  std::filesystem::create_directories(folder());
  auto laptop = device("laptop");
  auto desktop = device("desktop");
  for (auto* each : {laptop.get(), desktop.get()})
    ASSERT_EQ(each->service->configure(folder().string(), std::nullopt), std::nullopt);
  settleUntil(
      [&] {
        return laptop->service->status().get().synced && desktop->service->status().get().synced;
      },
      "first syncs");

  const auto since = LocalDateTime::local(2026, 12, 16, 9, 30);
  laptop->track(since);
  const std::vector<SyncStatus::Elsewhere> onLaptop{
      {laptop->service->setup().get().deviceId, since}};
  settleUntil([&] { return desktop->service->status().get().trackingElsewhere == onLaptop; },
              "seen tracking");
  EXPECT_EQ(desktop->service->status().get().nameOf(onLaptop[0].device), "laptop");
  EXPECT_TRUE(laptop->service->status().get().trackingElsewhere.empty()) << "not its own";

  laptop->track(std::nullopt);
  settleUntil([&] { return desktop->service->status().get().trackingElsewhere.empty(); },
              "seen stopping");

  // Tracking again, then silent (the laptop's program ended with it): its
  // minute's rewrites stop, and after three minutes the desktop forgets it.
  laptop->track(since);
  settleUntil([&] { return !desktop->service->status().get().trackingElsewhere.empty(); },
              "seen tracking again");
  laptop->service->close();
  time.advance(SyncController::kLiveForgotten);
  EXPECT_TRUE(desktop->service->status().get().trackingElsewhere.empty());
  desktop->service->close();
}

// A second instance on the same data (another login of the same user)
// keeps the setup it is given but leaves syncing to the first.
TEST_F(SyncServiceTest, ASecondInstanceOnTheSameDataNeverSyncs) {
  std::filesystem::create_directories(folder());
  auto laptop = device("laptop");
  laptop->service->close();
  start(*laptop, "laptop", /*standBy=*/true);
  laptop->track(LocalDateTime::local(2026, 12, 16, 9, 30));
  EXPECT_EQ(laptop->service->configure(folder().string(), std::nullopt), std::nullopt);
  time.advance(SyncController::kLiveEvery);
  async::pumpMainLoop(20);
  EXPECT_TRUE(laptop->service->setup().get().on()) << "kept, for when it is the first";
  EXPECT_FALSE(laptop->service->status().get().synced);
  EXPECT_TRUE(std::filesystem::is_empty(folder())) << "nothing written into the folder";
  laptop->service->close();
}

// Two homes copied with one settings file: two devices, one id. The first
// to find the other's file in its folder takes a new id, says so, and both
// end with both sessions.
TEST_F(SyncServiceTest, ADeviceThatFindsItsIdTakenTakesANewOneAndSaysSo) {
  std::filesystem::create_directories(folder());
  auto laptop = device("laptop");
  auto copy = device("copy");
  const auto id = laptop->service->setup().get().deviceId;
  copy->service->close();
  async::runUntilComplete(copy->store->setString(SyncSettings::kDeviceIdKey, id));
  start(*copy, "copy");
  ASSERT_EQ(copy->service->setup().get().deviceId, id);
  auto stopAt = [&](Device& d, std::int64_t start) {
    async::runUntilComplete(d.database->customStatement(
        "INSERT INTO work_sessions (started_at, ended_at, active_ms, idle_ms, created_at) VALUES "
        "(?, ?, 60000, 0, ?)",
        {start, start + 60000, start + 60000}));
    d.feed->announce();
  };
  ASSERT_EQ(laptop->service->configure(folder().string(), std::nullopt), std::nullopt);
  stopAt(*laptop, 1000);
  settleUntil([&] { return laptop->service->status().get().synced; }, "the laptop synced");
  ASSERT_EQ(copy->service->configure(folder().string(), std::nullopt), std::nullopt);
  stopAt(*copy, 500000);
  settleUntil([&] { return copy->service->status().get().synced; }, "the copy synced");
  stopAt(*laptop, 900000);
  settleUntil([&] { return laptop->service->setup().get().deviceId != id; }, "a new id");
  EXPECT_TRUE(laptop->service->status().get().idRenewed);
  EXPECT_NE(syncStatusText(laptop->service->setup().get(), laptop->service->status().get(),
                           time.now(), englishTexts())
                .find("Another device went by this device's sync id"),
            std::string::npos);
  EXPECT_EQ(copy->service->setup().get().deviceId, id) << "the other keeps the old one";
  auto total = [&](Device& d) {
    const auto rows = async::runUntilComplete(
        d.database->customSelect("SELECT COALESCE(SUM(active_ms), 0) AS t FROM work_sessions"));
    return std::get<std::int64_t>(rows.at(0).at("t"));
  };
  copy->feed->announce();
  laptop->feed->announce();
  settleUntil([&] { return total(*laptop) == 180000 && total(*copy) == 180000; },
              "every session on both");
  laptop->service->close();
  copy->service->close();
}

}  // namespace
}  // namespace vimo
