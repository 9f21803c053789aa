#pragma once

#include <glib.h>

#include <memory>

#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "tests/support/database_fixture.h"
#include "tests/support/tracking_controller_factory.h"

namespace vimo::testing {

// A real SQLite file with its sessions, projects and tasks, and a real,
// initialised tracking controller on fake time in Paris.
class TrackingFixture : public DatabaseFixture {
 protected:
  void SetUp() override {
    database = openDatabase();
    sessions = std::make_shared<SessionRepositoryImpl>(
        std::make_shared<SessionLocalDataSource>(database), time);
    projects = std::make_shared<ProjectRepositoryImpl>(
        std::make_shared<ProjectLocalDataSource>(database), time);
    tasks =
        std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database), time);
    tracking = makeTrackingController(sessions, home.root(), time, idle);
    tracking->onInit();
    settle();
  }
  void TearDown() override {
    if (tracking) tracking->close();
  }

  // Runs the loop until every queued operation and database reply is through.
  void settle() {
    for (int i = 0; i < 100000 && !tracking->isSettled(); ++i)
      g_main_context_iteration(nullptr, TRUE);
    async::drainMainLoop();
  }
  // Lets `length` pass one second at a time, as the real loop would.
  void pass(Duration length) {
    for (Duration done(0); done < length; done += std::chrono::seconds(1)) {
      time.advance(std::chrono::seconds(1));
      settle();
    }
  }
  std::size_t storedSessions() {
    return static_cast<std::size_t>(
        raw()->execAndGet("SELECT COUNT(*) FROM work_sessions").getInt());
  }

  ScopedTimeZone paris{"Europe/Paris"};
  FakeTime time{LocalDateTime::local(2026, 12, 15, 10)};
  std::shared_ptr<db::AppDatabase> database;
  std::shared_ptr<SessionRepositoryImpl> sessions;
  std::shared_ptr<ProjectRepositoryImpl> projects;
  std::shared_ptr<TaskRepositoryImpl> tasks;
  // The idle time the controller is told, in seconds; none by default.
  std::shared_ptr<FakeIdleDetector> idle = std::make_shared<FakeIdleDetector>();
  std::shared_ptr<TrackingController> tracking;
};

}  // namespace vimo::testing
