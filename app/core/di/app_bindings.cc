/*
 * Fills the container with the application's services and controllers. Eager ones are created on
 * the spot, while lazy ones are stored as builders that look up their parts when first asked for.
 * The database, the clock and the feed of sessions changed by hand are shared: the feed reaches
 * the tracking, statistics, board and history controllers. Callbacks that need something
 * registered further down look it up when they are called, which lets two parts refer to each
 * other without either having to be built first.
 */
#include "app/core/di/app_bindings.h"

#include "app/core/async/fire_and_forget.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/l10n/language_switch.h"
#include "app/core/platform/logind_sleep_inhibitor.h"
#include "app/core/platform/method_channel_idle_detector.h"
#include "app/core/platform/update_checker.h"
#include "app/features/break_reminder/data/freedesktop_local_notification.h"
#include "app/features/break_reminder/data/sound_player.h"
#include "app/features/break_reminder/presentation/break_reminder_controller.h"
#include "app/features/data_management/presentation/data_management_controller.h"
#include "app/features/data_management/presentation/tracking_restore_hooks.h"
#include "app/features/goals/presentation/weekly_report_controller.h"
#include "app/features/history/data/session_history_repository_impl.h"
#include "app/features/history/presentation/history_controller.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/projects/presentation/project_board_controller.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/settings/presentation/hotkey_controller.h"
#include "app/features/settings/presentation/settings_controller.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/statistics/presentation/stats_controller.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// Meant to run once per container, since registering a type a second time throws std::logic_error.
// The clock, timers and messenger are dereferenced here, so the platform must have them set. The
// notification client, sound, sleep inhibitor and restarter may be null, and each then gets a
// default.
void AppBindings::dependencies(di::Container& c) const {
  // The order is part of the contract: eager controllers initialise as they are
  // registered and may look up anything registered before them.
  const auto& clock = *_platform.clock;
  // This one object goes to the session, project, task and history data and to the backup service,
  // so all of them share the same AppDatabase.
  auto database = std::make_shared<db::AppDatabase>(_platform.databasePath);
  c.putEager<db::AppDatabase>(database);  // 1
  // Held in a variable of its concrete type because StatsRepositoryImpl is built from it further
  // down, while the container offers it only as SessionRepository.
  auto sessions = std::make_shared<SessionRepositoryImpl>(
      std::make_shared<SessionLocalDataSource>(database), clock);
  c.putEager<SessionRepository>(sessions);  // 2
  // Sessions changed by hand reach every screen that shows stored time.
  auto storedSessions = std::make_shared<StoredSessionsFeed>();
  c.putEager<StoredSessionsFeed>(storedSessions);  // 2b
  c.putEager<SessionCheckpointStore>(
      std::make_shared<SharedPrefsSessionCheckpointStore>(_store));                             // 3
  c.putEager<SettingsRepository>(_settingsRepository);                                          // 4
  c.putEager<IdleDetector>(std::make_shared<MethodChannelIdleDetector>(*_platform.messenger));  // 5
  c.putEager<LocalNotification>(
      _platform.notifications
          ? _platform.notifications
          : std::make_shared<FreedesktopLocalNotification>(
                "Vimo-vimo", FreedesktopLocalNotification::defaultRememberedIdFile()));  // 6
  c.putEager<UpdateChecker>(std::make_shared<UpdateChecker>());                          // 7
  c.putEager<AutostartService>(_autostartService);                                       // 8
  auto* timers = _platform.timers;
  std::shared_ptr<SleepInhibitor> sleepInhibitor = _platform.sleepInhibitor
                                                       ? _platform.sleepInhibitor
                                                       : std::make_shared<LogindSleepInhibitor>();
  // The container is the one thing captured by reference: it owns the builders, so it exists
  // whenever one runs. A lookup with no screen pushed makes the controller last as long as the
  // container. If the first lookup came under a pushed route, popping that route would close it
  // and the next lookup would run the builder again, which is why builders copy from their
  // captures and move nothing out of them.
  c.putLazy<TrackingController>([&c, clock = _platform.clock, timers, sleepInhibitor,
                                 refusal = _platform.trackingRefusal, storedSessions] {  // 9
    auto repository = c.find<SessionRepository>();
    auto tracking = std::make_shared<TrackingController>(TrackingController::Dependencies{
        std::make_shared<SaveWorkSession>(repository),
        std::make_shared<GetTodayActiveDuration>(repository, *clock), c.find<IdleDetector>(),
        c.find<SettingsRepository>(), c.find<LocalNotification>(), c.find<SessionCheckpointStore>(),
        sleepInhibitor, clock, timers, refusal});
    // Comes before the controller's onInit, which the container runs once this builder has
    // returned.
    tracking->follow(storedSessions);
    return tracking;
  });
  c.putEager<LanguageSwitch>(std::make_shared<LanguageSwitch>());
  // Builders outlive this binding object: they capture what they need by value.
  auto settingsRepository = _settingsRepository;
  auto autostartService = _autostartService;
  auto store = _store;
  c.putLazy<SettingsController>([settingsRepository, autostartService, &c] {  // 10
    // The reminder and hotkey entries are registered further down, so their effects find them at
    // call time instead of here. The isRegistered checks turn a missing entry into doing nothing,
    // where find would throw NotRegistered.
    SettingsController::Effects effects;
    effects.reminderChanged = [&c] {
      if (!c.isRegistered<BreakReminderController>()) return;
      async::startWithoutWaiting(c.find<BreakReminderController>()->applySettingsChange(),
                                 "applying the reminder settings");
    };
    // With no controller to ask, an already completed task lets the caller wait for the result in
    // the same way.
    effects.hotkey = [&c](bool enabled) -> async::Task<void> {
      if (!c.isRegistered<HotkeyController>()) return async::completedTask();
      return c.find<HotkeyController>()->apply(enabled);
    };
    effects.hotkeyAvailable = [&c] {
      return c.isRegistered<GlobalHotkeyService>() && c.find<GlobalHotkeyService>()->available();
    };
    // Null stands for having no shortcut service. The pointer does not own anything: the service
    // is eager, so the container holds it until its own end.
    effects.hotkeyBinding = [&c]() -> const Observable<std::string>* {
      return c.isRegistered<GlobalHotkeyService>()
                 ? &c.find<GlobalHotkeyService>()->desktopBinding()
                 : nullptr;
    };
    // Registered above, so it can be looked up while the controller is built. The effect then
    // keeps its own shared pointer and needs no check.
    auto languages = c.find<LanguageSwitch>();
    effects.language = [languages](const std::string& code) { (*languages)(code); };
    return std::make_shared<SettingsController>(settingsRepository, autostartService, effects);
  });
  auto sound =
      _platform.sound ? _platform.sound : std::make_shared<SoundPlayer>(_platform.assetFolder);
  c.putEager<ReminderSound>(sound);  // 11
  // The break reminders follow the tracking status, so their initialisation
  // creates the tracking controller, which recovers an interrupted session and
  // computes today's total as the program starts.
  c.putEager<BreakReminderController>(std::make_shared<BreakReminderController>(  // 12
      _settingsRepository, c.find<LocalNotification>(), sound, *timers,
      [&c]() -> const Observable<TrackingStatus>& {
        // Given as a function so that the lookup happens when the reminder asks, not while its
        // arguments are evaluated. The shared pointer from find is gone on return, so the
        // reference relies on the container still holding the controller.
        return c.find<TrackingController>()->status();
      }));
  // In the language the interface shows when the shortcut is bound.
  auto describeShortcut = [localeFolder = _platform.localeFolder, store = _store] {
    // The folder is scanned and the stored code read at each call, so a language changed since the
    // start is taken into account. Without a stored code "system" applies: a desktop locale of
    // "fr_CA.UTF-8" then gives "fr" if there is a French catalogue, and "en" if not.
    const Translations translations(localeFolder);
    const auto code =
        store->getString(SharedPrefsSettingsRepository::kLanguageKey).value_or("system");
    return translations.lookup(translations.resolve(code, desktopLocale()))
        ->globalShortcutDescription();
  };
  auto hotkeys =
      std::make_shared<GlobalHotkeyService>(_platform.globalHotkeys, std::move(describeShortcut));
  c.putEager<GlobalHotkeyService>(hotkeys);                         // 13
  c.putEager<HotkeyController>(std::make_shared<HotkeyController>(  // 14
      _settingsRepository, hotkeys, [&c] {
        // The controller is looked up at each press, so this callback keeps no pointer to it that
        // could hold it past its disposal.
        if (!c.isRegistered<TrackingController>()) return;
        async::startWithoutWaiting(c.find<TrackingController>()->toggle(), "the global shortcut");
      }));
  auto statsRepository = std::make_shared<StatsRepositoryImpl>(sessions);
  c.putEager<StatsRepository>(statsRepository);                                            // 15
  c.putLazy<StatsController>([statsRepository, clock = _platform.clock, storedSessions] {  // 16
    auto stats = std::make_shared<StatsController>(
        std::make_shared<GetPeriodStats>(statsRepository),
        std::make_shared<GetDailyActivity>(statsRepository), *clock);
    stats->follow(*storedSessions);
    return stats;
  });
  c.putLazy<WeeklyReportController>(
      [settingsRepository, store, &c, statsRepository, clock = _platform.clock] {  // 17
        return std::make_shared<WeeklyReportController>(settingsRepository, statsRepository,
                                                        c.find<LocalNotification>(), store, *clock);
      });
  c.putEager<ProjectRepository>(std::make_shared<ProjectRepositoryImpl>(
      std::make_shared<ProjectLocalDataSource>(database), clock));  // 18
  c.putEager<TaskRepository>(std::make_shared<TaskRepositoryImpl>(
      std::make_shared<TaskLocalDataSource>(database), clock));  // 19
  c.putLazy<ProjectsController>([&c] {                           // 20
    return std::make_shared<ProjectsController>(c.find<ProjectRepository>());
  });
  // Looking up the tracking controller builds it if need be. As that happens inside this builder,
  // tracking is recorded as made first, and when the container ends the board is closed before it.
  c.putLazy<ProjectBoardController>([&c, clock = _platform.clock, storedSessions] {  // 21
    auto board = std::make_shared<ProjectBoardController>(
        c.find<ProjectRepository>(), c.find<TaskRepository>(), c.find<SessionRepository>(),
        c.find<TrackingController>(), *clock);
    board->follow(*storedSessions);
    return board;
  });
  // The container and the history builder get the same object, so a lookup of
  // SessionHistoryRepository and the controller work on one repository.
  auto history = std::make_shared<SessionHistoryRepositoryImpl>(database, clock);
  c.putEager<SessionHistoryRepository>(history);                                         // 21c
  c.putLazy<HistoryController>([&c, history, storedSessions, clock = _platform.clock] {  // 21d
    return std::make_shared<HistoryController>(HistoryController::Dependencies{
        history, c.find<ProjectRepository>(), c.find<TaskRepository>(),
        c.find<TrackingController>(), storedSessions, clock});
  });
  c.putEager<AppRestarter>(_platform.restarter ? _platform.restarter
                                               : std::make_shared<ProcessRestarter>());  // 21b
  auto dialogs = _platform.fileDialogs;
  // The export reads through the repositories, whereas the backup service gets the database
  // itself. The dialogs pointer may be null and is handed on as it is.
  c.putLazy<DataManagementController>([&c, database, dialogs, clock = _platform.clock] {  // 22
    return std::make_shared<DataManagementController>(
        std::make_shared<DataExportService>(c.find<SessionRepository>(),
                                            c.find<ProjectRepository>(), *clock),
        std::make_shared<BackupService>(database), dialogs,
        trackingRestoreHooks(c.find<TrackingController>()));
  });
}

}  // namespace vimo
