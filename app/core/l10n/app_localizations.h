#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/l10n/message_catalogue.h"

namespace vimo {

// The interface's texts in one language. Screens ask for texts by name; the
// texts are written in English here and translated by the language's gettext
// catalogue (po/<code>.po, compiled into <locale folder>/<code>/LC_MESSAGES/).
class AppLocalizations {
 public:
  // English, the language the texts are written in.
  AppLocalizations() = default;
  AppLocalizations(std::string localeName, MessageCatalogue catalogue);

  [[nodiscard]] const std::string& localeName() const { return _localeName; }
  // This language's own name, as the language menu lists it ("Français").
  [[nodiscard]] std::string languageName() const;

  // Main screen.
  [[nodiscard]] std::string projectsTooltip() const;
  [[nodiscard]] std::string settingsTooltip() const;
  [[nodiscard]] std::string statisticsTooltip() const;
  [[nodiscard]] std::string cardTitle() const { return "Vimo-vimo"; }
  [[nodiscard]] std::string statusStopped() const;
  [[nodiscard]] std::string statusRunning() const;
  [[nodiscard]] std::string statusPaused() const;
  // The start/stop button's tooltip, naming its keyboard shortcut.
  [[nodiscard]] std::string startStopShortcutHint() const;
  [[nodiscard]] std::string lookAway() const;
  [[nodiscard]] std::string pomodoroFocus() const;
  [[nodiscard]] std::string pomodoroBreak() const;
  [[nodiscard]] std::string today() const;
  [[nodiscard]] std::string autoPaused() const;
  [[nodiscard]] std::string ofDailyGoal() const;
  [[nodiscard]] std::string startTracking() const;
  [[nodiscard]] std::string stop() const;
  [[nodiscard]] std::string stopFailed() const;
  // Asked on return from a long absence; `away` as minutesValue or hoursAndMinutes say it.
  [[nodiscard]] std::string welcomeBack(const std::string& away) const;
  [[nodiscard]] std::string countAsWork() const;
  [[nodiscard]] std::string leaveOut() const;
  [[nodiscard]] std::string countAs() const;
  [[nodiscard]] std::string noAbsenceToAnswer() const;
  // At the keyboard with nothing tracked; `worked` as minutesValue says it.
  [[nodiscard]] std::string workingWithoutTracking(const std::string& worked) const;
  [[nodiscard]] std::string notNow() const;
  [[nodiscard]] std::string countLastAbsenceAsWork() const;
  [[nodiscard]] std::string otherInstanceTracks() const;
  // A database, or a backup to restore, from a newer version of the program.
  [[nodiscard]] std::string newerData() const;
  [[nodiscard]] std::string noDataFolder() const;
  // The settings file, which holds the running session's checkpoint, cannot
  // be written; `why` is the system's reason.
  [[nodiscard]] std::string notProtectedAgainstACrash(const std::string& why) const;

  // Commands from outside the window (command line, D-Bus), answered on the
  // asker's terminal.
  [[nodiscard]] std::string noProjectNamed(const std::string& name) const;
  [[nodiscard]] std::string noTaskNamed(const std::string& task, const std::string& project) const;
  [[nodiscard]] std::string severalProjectsNamed(const std::string& name) const;

  // Projects and tasks board.
  [[nodiscard]] std::string boardTitle() const { return projectsTooltip(); }
  [[nodiscard]] std::string projectNameHint() const;
  [[nodiscard]] std::string projectsDialogTitle() const;
  [[nodiscard]] std::string add() const;
  [[nodiscard]] std::string cancel() const;
  [[nodiscard]] std::string noProjects() const;
  [[nodiscard]] std::string addTask() const;
  [[nodiscard]] std::string taskNameHint() const;
  [[nodiscard]] std::string deleteEntry() const;
  [[nodiscard]] std::string noTasks() const;
  // Names of the board's icon-only buttons, for screen readers.
  [[nodiscard]] std::string showTasks(const std::string& project) const;
  [[nodiscard]] std::string hideTasks(const std::string& project) const;
  [[nodiscard]] std::string moreActions(const std::string& name) const;
  [[nodiscard]] std::string startTimerFor(const std::string& name) const;
  [[nodiscard]] std::string stopTimerFor(const std::string& name) const;
  [[nodiscard]] std::string taskOf(const std::string& project) const;

  // Statistics screen.
  [[nodiscard]] std::string statisticsTitle() const { return statisticsTooltip(); }
  [[nodiscard]] std::string periodDay() const;
  [[nodiscard]] std::string periodWeek() const;
  [[nodiscard]] std::string periodMonth() const;
  [[nodiscard]] std::string allProjects() const;
  [[nodiscard]] std::string noActivity() const;
  [[nodiscard]] std::string cardTotal() const;
  [[nodiscard]] std::string cardSessions() const;
  [[nodiscard]] std::string previousPeriod() const;
  [[nodiscard]] std::string nextPeriod() const;
  [[nodiscard]] std::string projectFilter() const;
  [[nodiscard]] std::string period() const;
  [[nodiscard]] std::string cardBusiest() const;

  // Settings screen.
  [[nodiscard]] std::string settingsTitle() const { return settingsTooltip(); }
  [[nodiscard]] std::string languageLabel() const;
  [[nodiscard]] std::string idlePauseAfter() const;
  [[nodiscard]] std::string askAboutAbsences() const;
  [[nodiscard]] std::string neverAsk() const;
  [[nodiscard]] std::string remindUntrackedWork() const;
  [[nodiscard]] std::string dailyGoalLabel() const;
  [[nodiscard]] std::string launchAtLogin() const;
  [[nodiscard]] std::string closeToTray() const;
  [[nodiscard]] std::string globalShortcut() const;
  // The same with the binding as the desktop names it.
  [[nodiscard]] std::string globalShortcutNamed(const std::string& binding) const;
  // What the shortcut does, shown by desktops that ask to confirm it.
  [[nodiscard]] std::string globalShortcutDescription() const;
  [[nodiscard]] std::string globalShortcutUnavailable() const;
  [[nodiscard]] std::string weeklySummaryNotification() const;
  [[nodiscard]] std::string breakReminder() const;
  [[nodiscard]] std::string reminderOff() const;
  [[nodiscard]] std::string eyeRestHint() const;
  [[nodiscard]] std::string reminderInterval() const;
  [[nodiscard]] std::string pomodoroHint() const;
  [[nodiscard]] std::string pomodoroWorkLabel() const;
  [[nodiscard]] std::string pomodoroBreakLabel() const;
  [[nodiscard]] std::string absenceRestartsFocus() const;
  [[nodiscard]] std::string dataSection() const;
  // Sync between devices, on the settings screen.
  [[nodiscard]] std::string syncSection() const;
  [[nodiscard]] std::string syncFolderLabel() const;
  [[nodiscard]] std::string noSyncFolder() const;
  [[nodiscard]] std::string chooseSyncFolder() const;
  [[nodiscard]] std::string stopSyncing() const;
  [[nodiscard]] std::string thisDevice() const;
  [[nodiscard]] std::string syncOffHint() const;
  [[nodiscard]] std::string syncFolderUnavailable() const;
  [[nodiscard]] std::string nothingReceivedYet() const;
  // `ago` as agoText says it.
  [[nodiscard]] std::string lastReceivedFrom(const std::string& device,
                                             const std::string& ago) const;
  [[nodiscard]] std::string justNow() const;
  [[nodiscard]] std::string minutesAgo(long long n) const;
  [[nodiscard]] std::string hoursAgo(long long n) const;
  [[nodiscard]] std::string changesWaiting(long long n) const;
  [[nodiscard]] std::string syncIdRenewed() const;
  [[nodiscard]] std::string daysAgo(long long n) const;
  [[nodiscard]] std::string deviceUnreadable(const std::string& device) const;
  [[nodiscard]] std::string deviceImpossibleSessions(const std::string& device) const;
  [[nodiscard]] std::string deviceNewer(const std::string& device) const;
  [[nodiscard]] std::string syncWriteProblem() const;
  [[nodiscard]] std::string syncFolderNotAbsolute() const;
  [[nodiscard]] std::string syncFolderMissing(const std::string& folder) const;
  [[nodiscard]] std::string deviceNameEmpty() const;
  [[nodiscard]] std::string deviceNameTooLong() const;
  [[nodiscard]] std::string deviceNameNotText() const;
  // History, under a session that another device's overlaps.
  [[nodiscard]] std::string overlapsSessionTrackedOn(const std::string& device) const;
  [[nodiscard]] std::string keepThisOneOnly() const;
  // The main screen, while another device tracks; `since` as HH:MM.
  [[nodiscard]] std::string trackingElsewhere(const std::string& device,
                                              const std::string& since) const;
  [[nodiscard]] std::string systemLanguage() const;
  [[nodiscard]] std::string eyeRestMode() const;
  [[nodiscard]] std::string pomodoroMode() const;
  // A whole number of minutes, "45 min"; the goal's "None" when it is zero.
  [[nodiscard]] std::string minutesValue(long long minutes) const;
  [[nodiscard]] std::string secondsValue(long long seconds) const;
  // Hours and minutes, as the tray's tooltip reads them: "1 h 05 min".
  [[nodiscard]] std::string hoursAndMinutes(long long hours, long long minutes) const;
  [[nodiscard]] std::string noGoal() const;
  // The stepper buttons, named after the row they change.
  [[nodiscard]] std::string decrease(const std::string& row) const;
  [[nodiscard]] std::string increase(const std::string& row) const;

  // Data actions.
  [[nodiscard]] std::string exportCsvLabel() const;
  [[nodiscard]] std::string exportJsonLabel() const;
  [[nodiscard]] std::string backupLabel() const;
  [[nodiscard]] std::string restoreLabel() const;
  [[nodiscard]] std::string dataDone() const;
  [[nodiscard]] std::string dataRestored() const;
  [[nodiscard]] std::string restartNow() const;
  [[nodiscard]] std::string dataError() const;

  // Notification texts handed to the controllers.
  [[nodiscard]] std::string goalTitle() const;
  [[nodiscard]] std::string goalBody() const;
  [[nodiscard]] std::string eyeRestTitle() const;
  [[nodiscard]] std::string eyeRestBody() const;
  [[nodiscard]] std::string breakTitle() const;
  [[nodiscard]] std::string breakBody() const;
  [[nodiscard]] std::string backToWorkTitle() const;
  [[nodiscard]] std::string backToWorkBody() const;
  [[nodiscard]] std::string weeklyTitle() const;
  [[nodiscard]] std::string weeklyBody(const std::string& total, int sessions) const;

  // History screen and its session dialog.
  [[nodiscard]] std::string historyTitle() const;
  [[nodiscard]] std::string previousDay() const;
  [[nodiscard]] std::string nextDay() const;
  [[nodiscard]] std::string pickADay() const;
  // History's search across every day.
  [[nodiscard]] std::string searchSessions() const;
  [[nodiscard]] std::string noSessionMatches() const;
  // `total` is "03:10:00".
  [[nodiscard]] std::string searchTotal(long long count, const std::string& total) const;
  // The statistics' heatmap: its name, a day's total, its legend.
  [[nodiscard]] std::string heatmapName() const;
  [[nodiscard]] std::string heatmapDay(const std::string& day, const std::string& total) const;
  [[nodiscard]] std::string heatmapLess() const;
  [[nodiscard]] std::string heatmapMore() const;
  [[nodiscard]] std::string previousMonth() const;
  [[nodiscard]] std::string nextMonth() const;
  // `day` is "Monday 4 January 2027".
  [[nodiscard]] std::string dayWithSessions(const std::string& day) const;
  [[nodiscard]] std::string noSessionsThatDay() const;
  [[nodiscard]] std::string dayTotal(const std::string& total) const;
  [[nodiscard]] std::string runningNow() const;
  [[nodiscard]] std::string noProject() const;
  [[nodiscard]] std::string noTask() const;
  [[nodiscard]] std::string activeAndIdle(const std::string& active, const std::string& idle) const;
  [[nodiscard]] std::string editEntry() const;
  [[nodiscard]] std::string editSessionTitle() const;
  [[nodiscard]] std::string addSession() const;
  [[nodiscard]] std::string startLabel() const;
  [[nodiscard]] std::string endLabel() const;
  [[nodiscard]] std::string projectLabel() const;
  [[nodiscard]] std::string taskLabel() const;
  [[nodiscard]] std::string dateHint() const;
  [[nodiscard]] std::string timeHint() const;
  [[nodiscard]] std::string save() const;
  [[nodiscard]] std::string badDateOrTime() const;
  [[nodiscard]] std::string endNotAfterStart() const;
  [[nodiscard]] std::string endsInFuture() const;
  // `span` is "09:30 – 11:02"; `target` the project (and task), or empty.
  [[nodiscard]] std::string overlapsSession(const std::string& span,
                                            const std::string& target) const;
  [[nodiscard]] std::string overlapsOpenSession() const;
  // A session's note and tags, and why they are refused.
  [[nodiscard]] std::string noteLabel() const;
  [[nodiscard]] std::string whatAreYouWorkingOn() const;
  [[nodiscard]] std::string removeTag(const std::string& tag) const;
  [[nodiscard]] std::string noteHint() const;
  [[nodiscard]] std::string noteTooLong(int most) const;
  [[nodiscard]] std::string tooManyTags(int most) const;
  [[nodiscard]] std::string tagTooLong(int most) const;
  [[nodiscard]] std::string wordsNotText() const;
  // Correcting the running session: its start and its target.
  // The question before a restore, and what it says after.
  [[nodiscard]] std::string restoreQuestionTitle() const;
  // `sessions` and `projects` as sessionsCount and projectsCount give them;
  // `madeOn` "3 January 2027", or empty when unknown.
  [[nodiscard]] std::string restoreQuestion(const std::string& sessions,
                                            const std::string& projects,
                                            const std::string& madeOn) const;
  [[nodiscard]] std::string restoreQuestionWithoutFigures(const std::string& madeOn) const;
  [[nodiscard]] std::string sessionsCount(std::int64_t n) const;
  [[nodiscard]] std::string projectsCount(std::int64_t n) const;
  [[nodiscard]] std::string replace() const;
  [[nodiscard]] std::string keptBeforeRestore(const std::string& file) const;
  [[nodiscard]] std::string backupsFilter() const;
  [[nodiscard]] std::string allFiles() const;
  [[nodiscard]] std::string startedEarlierEntry() const;
  // The tray's entry that brings the window back.
  [[nodiscard]] std::string showWindow() const;
  [[nodiscard]] std::string startedEarlierTitle() const;
  [[nodiscard]] std::string startedAtHint() const;
  [[nodiscard]] std::string badTime() const;
  [[nodiscard]] std::string switchTargetEntry() const;
  [[nodiscard]] std::string switchTargetTitle() const;
  [[nodiscard]] std::string switchTarget() const;
  // `time` is "09:40": the running session's start now.
  [[nodiscard]] std::string startNotEarlier(const std::string& time) const;
  [[nodiscard]] std::string startBeforeMidnight() const;
  [[nodiscard]] std::string startBeforePreviousEnd(const std::string& time) const;
  [[nodiscard]] std::string nothingTracked() const;
  [[nodiscard]] std::string runningSessionActions() const;
  [[nodiscard]] std::string sessionDeleted() const;
  [[nodiscard]] std::string undo() const;
  [[nodiscard]] std::string projectDeleted() const;
  // Renaming and archiving on the board.
  [[nodiscard]] std::string newTaskTitle() const;
  // After a backup or an export: where the file went.
  [[nodiscard]] std::string savedTo(const std::string& file) const;
  [[nodiscard]] std::string openFolder() const;
  [[nodiscard]] std::string notABackup() const;
  // The names files are offered under, before their date and extension.
  [[nodiscard]] std::string backupFileStem() const;
  [[nodiscard]] std::string exportFileStem() const;
  [[nodiscard]] std::string reportFileStem() const;
  [[nodiscard]] std::string renameEntry() const;
  [[nodiscard]] std::string renameProjectTitle() const;
  [[nodiscard]] std::string renameTaskTitle() const;
  [[nodiscard]] std::string rename() const;
  [[nodiscard]] std::string nameNeeded() const;
  [[nodiscard]] std::string projectNameTaken(const std::string& name) const;
  [[nodiscard]] std::string taskNameTaken(const std::string& name) const;
  [[nodiscard]] std::string archiveEntry() const;
  [[nodiscard]] std::string unarchive() const;
  [[nodiscard]] std::string showArchived() const;
  [[nodiscard]] std::string hideArchived() const;
  [[nodiscard]] std::string nothingArchived() const;
  [[nodiscard]] std::string projectArchived(const std::string& name) const;
  [[nodiscard]] std::string taskArchived(const std::string& name) const;
  [[nodiscard]] std::string stopBeforeDeleting(const std::string& name) const;
  [[nodiscard]] std::string stopBeforeArchiving(const std::string& name) const;
  [[nodiscard]] std::string deleteTitle(const std::string& name) const;
  [[nodiscard]] std::string deleteWithSessions(const std::string& name,
                                               std::int64_t sessions) const;
  [[nodiscard]] std::string archiveInstead() const;
  [[nodiscard]] std::string taskDeleted() const;
  [[nodiscard]] std::string historyOfThisDay() const;

  // Reports for clients, and rates.
  [[nodiscard]] std::string reportButton() const;
  [[nodiscard]] std::string reportTitle() const;
  [[nodiscard]] std::string thisWeek() const;
  [[nodiscard]] std::string lastWeek() const;
  [[nodiscard]] std::string thisMonth() const;
  [[nodiscard]] std::string lastMonth() const;
  [[nodiscard]] std::string thisYear() const;
  [[nodiscard]] std::string betweenTwoDates() const;
  [[nodiscard]] std::string fromDate() const;
  [[nodiscard]] std::string toDate() const;
  [[nodiscard]] std::string projectsLabel() const;
  [[nodiscard]] std::string groupBy() const;
  [[nodiscard]] std::string byProjectThenTask() const;
  [[nodiscard]] std::string byProjectThenDay() const;
  [[nodiscard]] std::string byDayThenProject() const;
  [[nodiscard]] std::string roundingLabel() const;
  [[nodiscard]] std::string noRounding() const;
  [[nodiscard]] std::string roundUp() const;
  [[nodiscard]] std::string roundNearest() const;
  [[nodiscard]] std::string roundDown() const;
  [[nodiscard]] std::string perSession() const;
  [[nodiscard]] std::string perDayAndTask() const;
  [[nodiscard]] std::string perTaskTotal() const;
  // "Rounding: 15 min, up, per session".
  [[nodiscard]] std::string roundingSummary(const std::string& step, const std::string& direction,
                                            const std::string& unit) const;
  [[nodiscard]] std::string formatLabel() const;
  [[nodiscard]] std::string saveReport() const;
  // What Cancel becomes once a dialog has done its work.
  [[nodiscard]] std::string close() const;
  [[nodiscard]] std::string dayLabel() const;
  [[nodiscard]] std::string trackedColumn() const;
  [[nodiscard]] std::string billedColumn() const;
  [[nodiscard]] std::string hoursColumn() const;
  [[nodiscard]] std::string rateColumn() const;
  [[nodiscard]] std::string amountColumn() const;
  [[nodiscard]] std::string currencyColumn() const;
  // Micro-breaks and rest breaks.
  [[nodiscard]] std::string breaksMode() const;
  [[nodiscard]] std::string breaksHint() const;
  [[nodiscard]] std::string microBreakTitle() const;
  [[nodiscard]] std::string restBreakTitle() const;
  [[nodiscard]] std::string microBreakEvery() const;
  [[nodiscard]] std::string microBreakLength() const;
  [[nodiscard]] std::string restBreakEvery() const;
  [[nodiscard]] std::string restBreakLength() const;
  [[nodiscard]] std::string nextBreak() const;
  // The session's status while a break is on the break screen.
  [[nodiscard]] std::string statusBreak() const;
  // The statistics' line of the period's breaks: "Breaks taken 5 · postponed 1 · skipped 0".
  [[nodiscard]] std::string breakCounts(int taken, int postponed, int skipped) const;
  // Settings: how a break is shown, and its rules.
  [[nodiscard]] std::string breakDisplayLabel() const;
  [[nodiscard]] std::string notificationChoice() const;
  [[nodiscard]] std::string breakScreenChoice() const;
  [[nodiscard]] std::string postponesPerDay() const;
  [[nodiscard]] std::string allowSkipping() const;
  [[nodiscard]] std::string strictBreaks() const;
  [[nodiscard]] std::string strictBreaksHint() const;
  // The break screen.
  [[nodiscard]] std::string lookAwayTitle() const;
  [[nodiscard]] std::string lookAwayLine() const;
  [[nodiscard]] std::string breakScreenTitle() const;
  [[nodiscard]] std::string postponeBreak(int left) const;
  [[nodiscard]] std::string skipBreak() const;
  // Said to screen readers by the ten seconds: "40 seconds left".
  [[nodiscard]] std::string breakLeft(const std::string& time) const;
  [[nodiscard]] std::string notesColumn() const;
  [[nodiscard]] std::string tagsColumn() const;
  // The report dialog's tag filter: its label, and its value when none is chosen.
  [[nodiscard]] std::string tagsLabel() const;
  [[nodiscard]] std::string allTags() const;
  [[nodiscard]] std::string totalLabel() const;
  [[nodiscard]] std::string generatedOn(const std::string& date) const;
  [[nodiscard]] std::string nothingTrackedInPeriod() const;
  // A report page's foot: "Page 2 of 7".
  [[nodiscard]] std::string pageOf(const std::string& page, const std::string& pages) const;
  [[nodiscard]] std::string reportSaved(const std::string& file) const;
  [[nodiscard]] std::string reportNotWritten(const std::string& reason) const;
  [[nodiscard]] std::string reportOutputIsTheProgramsOwn(const std::string& file) const;
  [[nodiscard]] std::string reportOutputIsALink(const std::string& file) const;
  [[nodiscard]] std::string rateMenuEntry() const;
  // The rate dialog's title: "Rate for Web".
  [[nodiscard]] std::string rateFor(const std::string& name) const;
  [[nodiscard]] std::string hourlyRate() const;
  [[nodiscard]] std::string currencyLabel() const;
  [[nodiscard]] std::string removeRate() const;
  [[nodiscard]] std::string notAnAmount() const;
  [[nodiscard]] std::string unknownCurrency(const std::string& code) const;
  // The report's command line.
  [[nodiscard]] std::string needsADate(const std::string& option) const;
  [[nodiscard]] std::string periodEndsBeforeItStarts() const;
  [[nodiscard]] std::string badRounding(const std::string& given) const;
  [[nodiscard]] std::string badReportFormat(const std::string& given) const;
  [[nodiscard]] std::string reportNeeds() const;
  [[nodiscard]] std::string cannotReadData(const std::string& reason) const;
  [[nodiscard]] std::string unknownArgument(const std::string& argument) const;
  [[nodiscard]] std::string needsAName(const std::string& option) const;
  [[nodiscard]] std::string badGrouping(const std::string& given) const;
  // Archived projects included, unlike noProjectNamed.
  [[nodiscard]] std::string noProjectCalled(const std::string& name) const;

  // Shared by every screen.
  [[nodiscard]] std::string back() const;
  // The tray menu's last entry.
  [[nodiscard]] std::string quit() const;

 private:
  [[nodiscard]] std::string tr(const char* text) const { return _catalogue.text(text); }
  [[nodiscard]] std::string trc(const char* context, const char* text) const {
    return _catalogue.text(text, context);
  }
  [[nodiscard]] std::string trn(const char* singular, const char* plural, long long n) const {
    return _catalogue.plural(singular, plural, n < 0 ? 0UL : static_cast<unsigned long>(n));
  }

  std::string _localeName = "en";
  MessageCatalogue _catalogue;
};

// The languages the program can speak: English, and one per compiled
// catalogue found in the locale folder, so adding a language is adding a
// ".po" file.
class Translations {
 public:
  explicit Translations(std::filesystem::path localeFolder);
  // Language codes: the catalogues' in alphabetical order, then "en".
  [[nodiscard]] const std::vector<std::string>& languages() const { return _languages; }
  // The texts for a language code or a locale ("fr_CA.UTF-8" gives "fr").
  // A language without a catalogue, or one that cannot be read, gives English;
  // the latter says why on stderr.
  [[nodiscard]] std::unique_ptr<AppLocalizations> lookup(const std::string& locale) const;
  // The interface language for a stored code ("system", a language code, or
  // anything a hand-edited file holds) and the desktop's locale (LANG-style):
  // the stored language when there are texts for it; under "system" the
  // desktop's when there are; otherwise English.
  [[nodiscard]] std::string resolve(const std::string& storedCode,
                                    const std::string& desktopLocale) const;

 private:
  [[nodiscard]] bool speaks(const std::string& code) const;
  std::filesystem::path _folder;
  std::vector<std::string> _languages;
};

// The catalogues' name: <locale folder>/<code>/LC_MESSAGES/vimo-vimo.mo.
inline constexpr const char* kTextDomain = "vimo-vimo";

// The desktop's locale from the environment (LC_ALL, LC_MESSAGES, LANG).
std::string desktopLocale();

}  // namespace vimo
