/*
 * Builds the application's long-lived objects in dependency order, then starts, stops and lends
 * them out. The constructor makes stores and services first and the controllers over them last,
 * and links several controllers through small callbacks that read or steer the tracking
 * controller. start() wakes the controllers and the destructor closes them in the opposite order,
 * both guarded by one flag. The make functions wrap the same shared objects in a fresh controller
 * on each call, so all the screens work on one set of repositories and feeds.
 */
#include "app/main/app_graph.h"

#include "app/core/async/fire_and_forget.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/logind_sleep_inhibitor.h"
#include "app/core/platform/method_channel_idle_detector.h"
#include "app/features/break_reminder/data/freedesktop_local_notification.h"
#include "app/features/break_reminder/data/sound_player.h"
#include "app/features/break_reminder/data/sql_break_outcomes.h"
#include "app/features/data_management/presentation/tracking_restore_hooks.h"
#include "app/features/history/data/session_history_repository_impl.h"
#include "app/features/projects/data/project_repositories_impl.h"
#include "app/features/reports/presentation/report_export.h"
#include "app/features/settings/data/shared_prefs_settings_repository.h"
#include "app/features/statistics/data/stats_repository_impl.h"
#include "app/features/sync/data/sync_folder_watch.h"
#include "app/features/time_tracking/data/session_repository_impl.h"
#include "app/features/time_tracking/data/shared_prefs_session_checkpoint_store.h"

namespace vimo {
namespace {

// Takes a factory rather than a ready object, so the default service is not even constructed when
// the platform brings its own.
template <class T, class Fallback>
std::shared_ptr<T> orElse(std::shared_ptr<T> given, Fallback make) {
  return given ? std::move(given) : make();
}

// The shortcut's description, in the language the interface shows when it is
// bound.
std::function<std::string()> shortcutDescription(const AppPlatform& platform,
                                                 std::shared_ptr<KeyValueStore> store) {
  // Both captures are held by value, so the function stays usable after the platform argument is
  // gone. Translations are opened anew on each call, which is how a language chosen later is
  // picked up.
  return [localeFolder = platform.localeFolder, store = std::move(store)] {
    const Translations translations(localeFolder);
    // A store without a language entry counts as "system", which is then resolved against the
    // desktop's locale.
    const auto code =
        store->getString(SharedPrefsSettingsRepository::kLanguageKey).value_or("system");
    return translations.lookup(translations.resolve(code, desktopLocale()))
        ->globalShortcutDescription();
  };
}

}  // namespace

// The parameters are named apart from the members on purpose: in the list below, `platform` and
// `store` mean the members already filled, not the arguments just moved from. Members are
// initialized in the order the header declares them, so one may use only those declared above it.
// The clock, timers and messenger are dereferenced here and must not be null.
AppGraph::AppGraph(AppPlatform given, std::shared_ptr<KeyValueStore> givenStore,
                   std::shared_ptr<SettingsRepository> givenSettings,
                   std::shared_ptr<AutostartService> givenAutostart)
    : platform(std::move(given)),
      store(std::move(givenStore)),
      settings(std::move(givenSettings)),
      autostart(std::move(givenAutostart)),
      database(std::make_shared<db::AppDatabase>(platform.databasePath)),
      sessions(std::make_shared<SessionRepositoryImpl>(
          std::make_shared<SessionLocalDataSource>(database), *platform.clock)),
      storedSessions(std::make_shared<StoredSessionsFeed>()),
      checkpoints(std::make_shared<SharedPrefsSessionCheckpointStore>(store)),
      idle(std::make_shared<MethodChannelIdleDetector>(*platform.messenger)),
      notifications(orElse(platform.notifications,
                           [] {
                             // Runs only when the platform supplied no notification client.
                             return std::make_shared<FreedesktopLocalNotification>(
                                 "Vimo-vimo",
                                 FreedesktopLocalNotification::defaultRememberedIdFile());
                           })),
      updateChecker(std::make_shared<UpdateChecker>()),
      sleepInhibitor(
          orElse(platform.sleepInhibitor, [] { return std::make_shared<LogindSleepInhibitor>(); })),
      languageSwitch(std::make_shared<LanguageSwitch>()),
      sound(orElse(platform.sound,
                   [this] { return std::make_shared<SoundPlayer>(platform.assetFolder); })),
      reminderHold(std::make_shared<ReminderHold>(notifications, platform.fullscreenHasFocus)),
      hotkeys(std::make_shared<GlobalHotkeyService>(platform.globalHotkeys,
                                                    shortcutDescription(platform, store))),
      breakOutcomes(std::make_shared<SqlBreakOutcomes>(database)),
      statsRepository(std::make_shared<StatsRepositoryImpl>(sessions, breakOutcomes)),
      projects(std::make_shared<ProjectRepositoryImpl>(
          std::make_shared<ProjectLocalDataSource>(database), *platform.clock)),
      tasks(std::make_shared<TaskRepositoryImpl>(std::make_shared<TaskLocalDataSource>(database),
                                                 *platform.clock)),
      history(std::make_shared<SessionHistoryRepositoryImpl>(database, *platform.clock)),
      restarter(orElse(platform.restarter, [] { return std::make_shared<ProcessRestarter>(); })),
      reports(std::make_shared<ReportStore>(*database)),
      tracking(std::make_shared<TrackingController>(TrackingController::Dependencies{
          std::make_shared<SaveWorkSession>(sessions),
          std::make_shared<GetTodayActiveDuration>(sessions, *platform.clock), idle, settings,
          notifications, checkpoints, sleepInhibitor, platform.clock, platform.timers,
          platform.trackingRefusal, sessions})),
      reminders(std::make_shared<BreakReminderController>(
          settings, notifications, sound, *platform.timers,
          [tracking = tracking.get()]() -> const Observable<TrackingStatus>& {
            // The callbacks given to other controllers hold a plain pointer to the tracking
            // controller. The graph owns it and declares it before them, so it is released after
            // them, and the callbacks add no ownership of their own.
            return tracking->status();
          },
          [tracking = tracking.get()]() -> const Observable<InputReturn>& {
            return tracking->inputReturns();
          },
          reminderHold, platform.clock)),
      untrackedWork(std::make_shared<UntrackedWorkReminder>(UntrackedWorkReminder::Dependencies{
          settings, idle, notifications, reminderHold, platform.clock, platform.timers,
          [tracking = tracking.get()]() -> const Observable<TrackingStatus>& {
            return tracking->status();
          },
          [tracking = tracking.get()](Duration ago) { return tracking->startSince(ago); }})),
      hotkeyController(std::make_shared<HotkeyController>(
          settings, hotkeys,
          [tracking = tracking.get()] {
            // A shortcut press cannot await the toggle, so the task is started and left to run
            // under a name that identifies it.
            async::startWithoutWaiting(tracking->toggle(), "the global shortcut");
          })),
      weeklyReport(std::make_shared<WeeklyReportController>(settings, statsRepository,
                                                            notifications, store, *platform.clock)),
      board(std::make_shared<ProjectBoardController>(projects, tasks, sessions, tracking,
                                                     *platform.clock, reports)),
      syncSettings(std::make_shared<SyncSettings>(store, &SyncSettings::systemHostName)),
      sync(std::make_shared<SyncService>(SyncService::Dependencies{
          database, storedSessions, syncSettings, platform.clock, platform.timers,
          [](const std::filesystem::path& folder, std::function<void()> onChange,
             std::function<void()> onLive) -> std::shared_ptr<void> {
            // Handed back as shared_ptr<void>, so the sync service can hold the watch without
            // knowing its type. The pointer still remembers the real deleter, so letting go of the
            // last reference destroys the watch properly.
            return std::make_shared<SyncFolderWatch>(folder, std::move(onChange),
                                                     std::move(onLive));
          },
          [board = board.get()](std::function<void()> changed) {
            // The board reads its projects and tasks again after every change
            // it makes; a read that finds them as they were tells nothing.
            auto projects = std::make_shared<Subscription>(
                board->projects().subscribe([changed](const std::vector<Project>&) { changed(); }));
            // Each subscription gets its own copy of `changed`, since either list may be the one
            // that changes.
            auto tasks = std::make_shared<Subscription>(board->tasksByProject().subscribe(
                [changed](const ProjectBoardController::TaskMap&) { changed(); }));
            // Joins both subscriptions into one: cancelling it cancels the two. They sit behind
            // shared pointers because std::function needs a copyable callable, and its copies must
            // refer to the same pair.
            return Subscription(std::function<void()>([projects, tasks] {
              projects->cancel();
              tasks->cancel();
            }));
          },
          [tracking = tracking.get()] { return tracking->openSince(); },
          [tracking = tracking.get()](std::function<void()> changed) {
            // The status itself is dropped; sync is told only that something changed and asks
            // openSince through the callback above.
            return tracking->status().subscribe(
                [changed = std::move(changed)](TrackingStatus) { changed(); });
          },
          platform.trackingRefusal == TrackingRefusal::otherInstance})) {
  // Done in the body, once every member exists, and before start(), so both controllers already
  // follow hand-made session changes when their onInit runs.
  tracking->follow(storedSessions);
  board->follow(*storedSessions);
}

void AppGraph::start() {
  // A second call does nothing. The flag is raised before the first onInit, so if one of them
  // throws, the destructor still closes all the controllers, including those whose onInit was not
  // reached.
  if (_started) return;
  _started = true;
  tracking->onInit();
  reminders->setOutcomes(breakOutcomes);
  // The outcome store and the break callback are set before the reminders' onInit, so they are in
  // place for whatever that call sets off. Through the callback tracking learns that a break began
  // or ended and whether it counts as work.
  reminders->setBreakAccounting([tracking = tracking.get()](bool onBreak, bool countAsWork) {
    tracking->setOnBreak(onBreak, countAsWork);
  });
  reminders->onInit();
  untrackedWork->onInit();
  hotkeyController->onInit();
  weeklyReport->onInit();
  board->onInit();
  sync->onInit();
}

AppGraph::~AppGraph() {
  // A graph that was never started ran no onInit, so there is nothing to close and the members are
  // simply released.
  if (!_started) return;
  // Newest first: each stops its timers and subscriptions while what it was
  // built from is still there.
  sync->close();
  board->close();
  weeklyReport->close();
  hotkeyController->close();
  untrackedWork->close();
  reminders->close();
  tracking->close();
}

// The controller gets callbacks instead of the other controllers, so it can apply a changed
// setting without depending on them.
std::shared_ptr<SettingsController> AppGraph::makeSettingsController() const {
  SettingsController::Effects effects;
  // The graph outlives every screen, and so every controller it makes.
  effects.reminderChanged = [reminders = reminders.get()] {
    // Returns before the change is fully applied: the task runs on by itself, and the text names
    // it. The next two effects work the same way.
    async::startWithoutWaiting(reminders->applySettingsChange(), "applying the reminder settings");
  };
  effects.untrackedWorkChanged = [untrackedWork = untrackedWork.get()] {
    async::startWithoutWaiting(untrackedWork->applySettingsChange(),
                               "applying the untracked-work setting");
  };
  effects.trackingChanged = [tracking = tracking.get()] {
    async::startWithoutWaiting(tracking->applySettingsChange(), "applying the tracking settings");
  };
  // Unlike the effects above, this one passes the result of apply back to the caller.
  effects.hotkey = [hotkeyController = hotkeyController.get()](bool enabled) {
    return hotkeyController->apply(enabled);
  };
  // Asks the service first, then hands out a pointer to the value the service holds rather than a
  // copy, so what it learns later can be seen there too.
  effects.hotkeyAvailable = [hotkeys = hotkeys.get()] {
    hotkeys->askAvailable();
    return &hotkeys->available();
  };
  effects.hotkeyBinding = [hotkeys = hotkeys.get()]() -> const Observable<std::string>* {
    return &hotkeys->desktopBinding();
  };
  // Holds the switch by shared pointer, unlike the plain pointers above.
  effects.language = [languages = languageSwitch](const std::string& code) { (*languages)(code); };
  return std::make_shared<SettingsController>(settings, autostart, std::move(effects));
}

std::shared_ptr<StatsController> AppGraph::makeStatsController() const {
  auto stats = std::make_shared<StatsController>(
      std::make_shared<GetPeriodStats>(statsRepository),
      std::make_shared<GetDailyActivity>(statsRepository), *platform.clock);
  // Stored sessions and live tracking are separate sources, so the controller follows both: the
  // first reports sessions changed by hand, the second the tracking in progress. Both links are
  // made before the screen receives the controller.
  stats->follow(*storedSessions);
  stats->follow(*tracking);
  return stats;
}

std::shared_ptr<ProjectsController> AppGraph::makeProjectsController() const {
  return std::make_shared<ProjectsController>(projects);
}

std::shared_ptr<HistoryController> AppGraph::makeHistoryController() const {
  // The device name is looked up through the callback whenever it is asked for, not copied here,
  // so a name changed in the sync setup shows without a new controller.
  return std::make_shared<HistoryController>(HistoryController::Dependencies{
      history, projects, tasks, tracking, storedSessions, platform.clock,
      [sync = sync.get()] { return sync->setup().get().deviceName; }});
}

std::shared_ptr<DataManagementController> AppGraph::makeDataManagementController() const {
  // Export reads through the repositories, while backup works on the database itself. Because that
  // bypasses the tracking controller, the restore hooks made from it give it a part in a restore.
  return std::make_shared<DataManagementController>(
      std::make_shared<DataExportService>(sessions, projects, tasks, *platform.clock),
      std::make_shared<BackupService>(database), platform.fileDialogs,
      trackingRestoreHooks(tracking), platform.clock);
}

std::shared_ptr<ReportController> AppGraph::makeReportController() const {
  // Uses the same report store as the project board, so the rates set there are the ones reports
  // read.
  return std::make_shared<ReportController>(reports, platform.fileDialogs, *platform.clock,
                                            environmentPaperLocale(), store);
}

}  // namespace vimo
