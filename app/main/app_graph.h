#pragma once

#include <filesystem>
#include <memory>

#include "app/core/l10n/language_switch.h"
#include "app/core/platform/app_restarter.h"
#include "app/core/platform/idle_detector.h"
#include "app/core/platform/key_value_store.h"
#include "app/core/platform/local_notification.h"
#include "app/core/platform/sleep_inhibitor.h"
#include "app/core/platform/update_checker.h"
#include "app/core/time/clock.h"
#include "app/database/app_database.h"
#include "app/features/break_reminder/domain/reminder_hold.h"
#include "app/features/break_reminder/domain/reminder_sound.h"
#include "app/features/break_reminder/presentation/break_reminder_controller.h"
#include "app/features/data_management/presentation/data_management_controller.h"
#include "app/features/goals/presentation/weekly_report_controller.h"
#include "app/features/history/domain/session_history_repository.h"
#include "app/features/history/presentation/history_controller.h"
#include "app/features/projects/domain/project_repositories.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/reports/presentation/report_controller.h"
#include "app/features/settings/data/global_hotkey_service.h"
#include "app/features/settings/domain/autostart_service.h"
#include "app/features/settings/domain/settings_repository.h"
#include "app/features/settings/presentation/hotkey_controller.h"
#include "app/features/settings/presentation/settings_controller.h"
#include "app/features/statistics/domain/stats.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "app/features/sync/data/sync_settings.h"
#include "app/features/sync/presentation/sync_service.h"
#include "app/features/time_tracking/domain/session_checkpoint.h"
#include "app/features/time_tracking/domain/session_repository.h"
#include "app/features/time_tracking/domain/stored_sessions_feed.h"
#include "app/features/time_tracking/domain/tracking_status.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"
#include "app/features/time_tracking/presentation/untracked_work_reminder.h"
#include "protocol/platform/file_dialogs.h"
#include "protocol/platform/global_hotkeys.h"
#include "vimo/engine/binary_messenger.h"

namespace vimo {

// What the running program offers the application: time, timers, the channel
// to the host, and where its files are.
struct AppPlatform {
  const Clock* clock = nullptr;
  TimerFactory* timers = nullptr;
  engine::BinaryMessenger* messenger = nullptr;
  std::filesystem::path assetFolder;
  // Where the compiled translations are: <folder>/<language>/LC_MESSAGES/.
  std::filesystem::path localeFolder;
  db::AppDatabase::PathResolver databasePath = db::AppDatabase::defaultPath;
  // Replace the desktop notification client and the sound (tests).
  std::shared_ptr<LocalNotification> notifications;
  std::shared_ptr<ReminderSound> sound;
  // Replaces logind's sleep lock (tests).
  std::shared_ptr<SleepInhibitor> sleepInhibitor;
  // Replaces starting the program afresh (tests).
  std::shared_ptr<AppRestarter> restarter;
  // Set when this instance must not track (another one holds the data folder).
  TrackingRefusal trackingRefusal = TrackingRefusal::none;
  // The desktop's global shortcuts; absent where there are none (tests).
  std::shared_ptr<platform::GlobalHotkeys> globalHotkeys;
  // The system's save and open dialogs; absent in tests that need none.
  std::shared_ptr<platform::FileDialogs> fileDialogs;
  // Whether a full-screen window has the desktop's focus; absent where the
  // host has no window (tests).
  std::function<bool()> fullscreenHasFocus;
};

// The services, stores and application-wide controllers, built in one place,
// in the order the members are declared: each is given what it needs through
// its constructor, so a missing dependency is a compile error, and the graph
// owns them all (its place among the rest: `Application`, start_up.h):
// - the services and stores below are the graph's, for the whole run;
// - the application-wide controllers (tracking, break reminders, the global
//   shortcut, the weekly summary, the project board, sync) are the graph's too:
//   `start()` runs their onInit, in this order, and the destructor closes
//   them, newest first, before anything they were built from goes;
// - the screen controllers (settings, statistics, projects, history, data
//   management) are made fresh by the `make…` functions for each visit of
//   a screen, which owns them: the screen runs onInit when it is pushed and
//   closes them when it is popped (`OwningScreen`).
// The screens themselves belong to the root view (VimoVimoApp), which the
// application (`Application` in start_up.h) tears down before the graph.
class AppGraph {
 public:
  AppGraph(AppPlatform platform, std::shared_ptr<KeyValueStore> store,
           std::shared_ptr<SettingsRepository> settings,
           std::shared_ptr<AutostartService> autostart);
  ~AppGraph();
  AppGraph(const AppGraph&) = delete;
  AppGraph& operator=(const AppGraph&) = delete;

  // Runs the application-wide controllers' onInit: the tracking controller
  // first (it recovers an interrupted session and computes today's total),
  // then those that follow it.
  void start();

  [[nodiscard]] std::shared_ptr<SettingsController> makeSettingsController() const;
  [[nodiscard]] std::shared_ptr<StatsController> makeStatsController() const;
  [[nodiscard]] std::shared_ptr<ProjectsController> makeProjectsController() const;
  [[nodiscard]] std::shared_ptr<HistoryController> makeHistoryController() const;
  [[nodiscard]] std::shared_ptr<DataManagementController> makeDataManagementController() const;
  [[nodiscard]] std::shared_ptr<ReportController> makeReportController() const;

  const AppPlatform platform;
  const std::shared_ptr<KeyValueStore> store;
  const std::shared_ptr<SettingsRepository> settings;
  const std::shared_ptr<AutostartService> autostart;
  const std::shared_ptr<db::AppDatabase> database;
  const std::shared_ptr<SessionRepository> sessions;
  // Sessions changed by hand reach every screen that shows stored time.
  const std::shared_ptr<StoredSessionsFeed> storedSessions;
  const std::shared_ptr<SessionCheckpointStore> checkpoints;
  const std::shared_ptr<IdleDetector> idle;
  const std::shared_ptr<LocalNotification> notifications;
  const std::shared_ptr<UpdateChecker> updateChecker;
  const std::shared_ptr<SleepInhibitor> sleepInhibitor;
  const std::shared_ptr<LanguageSwitch> languageSwitch;
  const std::shared_ptr<ReminderSound> sound;
  // Reminders wait while a full-screen window has the focus or the desktop
  // is in do-not-disturb.
  const std::shared_ptr<ReminderHold> reminderHold;
  const std::shared_ptr<GlobalHotkeyService> hotkeys;
  // Each break's outcome, on this device only.
  const std::shared_ptr<BreakOutcomes> breakOutcomes;
  const std::shared_ptr<StatsRepository> statsRepository;
  const std::shared_ptr<ProjectRepository> projects;
  const std::shared_ptr<TaskRepository> tasks;
  const std::shared_ptr<SessionHistoryRepository> history;
  const std::shared_ptr<AppRestarter> restarter;
  // Reports read, and the board sets rates, through it.
  const std::shared_ptr<ReportStore> reports;

  const std::shared_ptr<TrackingController> tracking;
  const std::shared_ptr<BreakReminderController> reminders;
  const std::shared_ptr<UntrackedWorkReminder> untrackedWork;
  const std::shared_ptr<HotkeyController> hotkeyController;
  const std::shared_ptr<WeeklyReportController> weeklyReport;
  const std::shared_ptr<ProjectBoardController> board;
  // Keeps this device and the sync folder in step while one is chosen.
  const std::shared_ptr<SyncSettings> syncSettings;
  const std::shared_ptr<SyncService> sync;

 private:
  bool _started = false;
};

}  // namespace vimo
