/*
 * Chooses the interface language and gives the program its messages in it. Translations scans the
 * locale folder once for catalogues; resolve() weighs the stored choice against a desktop locale,
 * which desktopLocale() reads from the environment, and lookup() loads the matching catalogue into
 * an AppLocalizations. Its methods look up an English string with tr(), with trc() where a context
 * tells equal words apart, or with trn() where a number picks the plural; patterns with
 * placeholders then go through fill(). English needs no catalogue and is what an unknown or
 * unreadable language falls back to, so lookup() never returns null.
 */
#include "app/core/l10n/app_localizations.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "app/core/l10n/number_formatter.h"

namespace vimo {
namespace {

// Puts the arguments into a translated pattern where its "%s" and "%d" stand,
// in order, or where "%2$s" names one, so a translation may reorder them.
// Nothing else in the pattern is read, so a text can never format memory.
std::string fill(const std::string& pattern, std::initializer_list<std::string> arguments) {
  // An initializer_list cannot be indexed, and a numbered placeholder needs its argument by
  // position, hence the copy.
  const std::vector<std::string> args(arguments);
  std::string out;
  // Counts only the placeholders without a number. In "Last week: %s across %d sessions." the
  // first takes args[0] and the second args[1]; a "%2$s" reads its own position and leaves this
  // count alone.
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // The second test keeps the read of pattern[i + 1] below inside the string: a percent sign
    // that ends the pattern is copied as it stands. Going byte by byte suits UTF-8, where the byte
    // for '%' never occurs inside a longer character.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    // A doubled percent sign is how a pattern writes a literal one; it comes out single and uses
    // up no argument.
    if (pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    std::size_t at = i + 1;
    std::size_t index = next;
    // Only one digit is read, so numbers run from 1 to 9. For "%2$s" the digit stands at `at`, the
    // index becomes 1, and `at` moves two places on to the 's'. The length test comes before the
    // read of the dollar sign, so a pattern ending in "%2" is not read past its end.
    if (std::isdigit(static_cast<unsigned char>(pattern[at])) && at + 1 < pattern.size() &&
        pattern[at + 1] == '$') {
      // Placeholders count from 1 and the vector from 0. A "%0$s" wraps round to a huge index,
      // which the size test below turns into no text.
      index = static_cast<std::size_t>(pattern[at] - '1');
      at += 2;
    } else {
      ++next;
    }
    // Both letters mean the same here, since every argument is already a string; numbers are
    // turned into text by the caller, and "%d" only tells translators that a figure comes.
    if (at < pattern.size() && (pattern[at] == 's' || pattern[at] == 'd')) {
      // A translation that asks for an argument not given loses that placeholder instead of
      // reading past the vector. What is inserted goes straight to `out` and is not scanned again,
      // so a project named "100%s" is shown just as typed.
      if (index < args.size()) out += args[index];
      // Leaves i on the placeholder's last letter; the loop's own step then moves past it.
      i = at;
    } else {
      // Not a placeholder after all: just the percent sign is copied, and the characters behind it
      // come round again as ordinary text.
      out += pattern[i];
    }
  }
  return out;
}

// "fr_CA.UTF-8@euro" -> "fr"; "iw" -> "he" (deprecated subtags map forward).
std::string languageCodeOf(const std::string& locale) {
  // Without a separator find_first_of returns npos and substr keeps the whole string, so "de"
  // stays "de". The region is dropped with the rest: "pt_BR" and "pt_PT" both become "pt" and
  // share one catalogue.
  const auto end = locale.find_first_of("_-.@");
  std::string code = locale.substr(0, end);
  // tolower is undefined for a negative char, which a byte above 127 can be, hence the cast.
  // Lower-casing comes before the comparisons below, so "IW_IL" is recognised as well.
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The catalogue's folder has to carry the newer code, because a locale of "iw" is looked for
  // under "he".
  if (code == "iw") return "he";
  if (code == "in") return "id";
  if (code == "ji") return "yi";
  return code;
}

}  // namespace

// The English strings in the methods below are both the text and the key it is looked up by.
// Rewording one, even by a comma, makes a new key, and the other languages show English there
// until their catalogues have an entry for it.
AppLocalizations::AppLocalizations(std::string localeName, MessageCatalogue catalogue)
    : _localeName(std::move(localeName)), _catalogue(std::move(catalogue)) {}

// TRANSLATORS: this language's own name, as the language menu lists it.
std::string AppLocalizations::languageName() const { return trc("language name", "English"); }

// The getters return a string of their own, so a text already fetched stays valid when this object
// is replaced by one for another language; it does not change with the language, though, and has
// to be fetched again.
std::string AppLocalizations::projectsTooltip() const { return tr("Projects & tasks"); }
std::string AppLocalizations::settingsTooltip() const { return tr("Settings"); }
std::string AppLocalizations::statisticsTooltip() const { return tr("Statistics"); }
std::string AppLocalizations::lookAway() const { return tr("Look away"); }
std::string AppLocalizations::pomodoroFocus() const { return tr("Focus"); }
// TRANSLATORS: the Pomodoro phase, never the status pill's word for a pause
// (PAUSE): the two mean different things.
std::string AppLocalizations::pomodoroBreak() const { return tr("Break"); }
std::string AppLocalizations::today() const { return tr("Today"); }
std::string AppLocalizations::autoPaused() const { return tr("Auto-paused"); }
std::string AppLocalizations::ofDailyGoal() const { return tr("of daily goal"); }
std::string AppLocalizations::startTracking() const { return tr("Start tracking"); }
std::string AppLocalizations::stop() const { return tr("Stop"); }
// The sentence names the button whose word is stop(); in each language the two should use the same
// word, or the user looks for a button that is not there.
std::string AppLocalizations::stopFailed() const {
  return tr("The session could not be saved. Press Stop to try again.");
}
// The absence arrives as finished text and is inserted unchanged, so the caller has to put it into
// this language first, for instance with minutesValue().
std::string AppLocalizations::welcomeBack(const std::string& away) const {
  // TRANSLATORS: said when input comes back after a long absence: "Welcome
  // back — you were away 25 min".
  return fill(tr("Welcome back — you were away %s"), {away});
}
std::string AppLocalizations::workingWithoutTracking(const std::string& worked) const {
  // TRANSLATORS: a notification while nothing is tracked: "You have been
  // working for 10 min without tracking".
  return fill(tr("You have been working for %s without tracking"), {worked});
}
std::string AppLocalizations::notNow() const { return tr("Not now"); }
std::string AppLocalizations::countAsWork() const { return tr("Count as work"); }
std::string AppLocalizations::leaveOut() const { return tr("Leave out"); }
std::string AppLocalizations::countAs() const {
  // TRANSLATORS: opens the list of projects and tasks an absence can be tracked to.
  return tr("Count as…");
}
std::string AppLocalizations::countLastAbsenceAsWork() const {
  return tr("Count last absence as work");
}
std::string AppLocalizations::noAbsenceToAnswer() const {
  return tr("There is no absence to count.");
}
std::string AppLocalizations::otherInstanceTracks() const {
  return tr("Another Vimo-vimo is using this data; this window does not track.");
}
std::string AppLocalizations::noDataFolder() const {
  return tr(
      "There is no data folder that can be written, so no session could be stored; this "
      "window does not track.");
}
// The reason follows the colon exactly as given; whether it is translated is up to the caller.
std::string AppLocalizations::notProtectedAgainstACrash(const std::string& why) const {
  return fill(tr("Sessions are not protected against a crash: %s"), {why});
}
std::string AppLocalizations::newerData() const {
  return tr(
      "This data was saved by a newer version of Vimo-vimo. Nothing was changed; use that version "
      "to open it.");
}
std::string AppLocalizations::projectNameHint() const { return tr("Project name"); }
// TRANSLATORS: dialog titles say the action: "New project", "Rename task".
std::string AppLocalizations::projectsDialogTitle() const { return tr("New project"); }
std::string AppLocalizations::newTaskTitle() const { return tr("New task"); }
std::string AppLocalizations::savedTo(const std::string& file) const {
  return fill(tr("Saved to %s"), {file});
}
std::string AppLocalizations::openFolder() const { return tr("Open folder"); }
// TRANSLATORS: file names the save dialogs offer: lowercase, words joined by
// hyphens, no spaces.
std::string AppLocalizations::backupFileStem() const { return tr("vimo-vimo-backup"); }
// Like the other two stems it has no file extension, so the ending for the chosen format has to be
// added to it.
std::string AppLocalizations::exportFileStem() const { return tr("vimo-vimo-export"); }
std::string AppLocalizations::reportFileStem() const { return tr("vimo-vimo-report"); }
std::string AppLocalizations::notABackup() const {
  return tr("This file is not a Vimo-vimo backup. Nothing was changed.");
}
std::string AppLocalizations::add() const { return tr("Add"); }
std::string AppLocalizations::cancel() const { return tr("Cancel"); }
std::string AppLocalizations::noProjects() const { return tr("No projects yet"); }
std::string AppLocalizations::addTask() const { return tr("Add task"); }
std::string AppLocalizations::taskNameHint() const { return tr("Task name"); }
std::string AppLocalizations::deleteEntry() const { return tr("Delete"); }
std::string AppLocalizations::noTasks() const { return tr("No tasks yet"); }
std::string AppLocalizations::periodDay() const { return tr("Day"); }
std::string AppLocalizations::periodWeek() const { return tr("Week"); }
std::string AppLocalizations::periodMonth() const { return tr("Month"); }
std::string AppLocalizations::allProjects() const { return tr("All projects"); }
std::string AppLocalizations::noActivity() const { return tr("No activity for this period"); }
std::string AppLocalizations::cardBusiest() const { return tr("Busiest"); }
std::string AppLocalizations::languageLabel() const { return tr("Language"); }
std::string AppLocalizations::idlePauseAfter() const { return tr("Idle pause after"); }
std::string AppLocalizations::askAboutAbsences() const {
  // TRANSLATORS: a setting; its value is a number of minutes or "Never ask".
  return tr("Ask about absences longer than");
}
std::string AppLocalizations::neverAsk() const { return tr("Never ask"); }
std::string AppLocalizations::remindUntrackedWork() const {
  // TRANSLATORS: a setting; its value is a number of minutes or "Off".
  return tr("Remind me of untracked work after");
}
std::string AppLocalizations::dailyGoalLabel() const { return tr("Daily goal"); }
std::string AppLocalizations::launchAtLogin() const { return tr("Launch at login"); }
std::string AppLocalizations::weeklySummaryNotification() const {
  return tr("Weekly summary notification");
}
std::string AppLocalizations::breakReminder() const { return tr("Break reminder"); }
std::string AppLocalizations::reminderOff() const { return tr("Off"); }
// The distance and the 20 seconds are fixed words here and in eyeRestBody(), so the two texts have
// to be changed together. The interval is left unnamed, and the hint holds for whichever one is
// set.
std::string AppLocalizations::eyeRestHint() const {
  return tr(
      "At the set interval, a reminder invites you to look ~6 m (20 ft) away for 20 seconds to "
      "rest your eyes.");
}
std::string AppLocalizations::reminderInterval() const { return tr("Reminder interval"); }
std::string AppLocalizations::pomodoroHint() const {
  return tr("Alternates focus and break sessions; a notification marks each switch.");
}
std::string AppLocalizations::pomodoroWorkLabel() const { return tr("Pomodoro work"); }
std::string AppLocalizations::pomodoroBreakLabel() const { return tr("Pomodoro break"); }
std::string AppLocalizations::absenceRestartsFocus() const {
  // TRANSLATORS: a switch under the Pomodoro lengths.
  return tr("An absence as long as the break starts a new focus");
}
std::string AppLocalizations::dataSection() const { return tr("Data"); }
std::string AppLocalizations::systemLanguage() const { return tr("System"); }
std::string AppLocalizations::backupLabel() const { return tr("Backup"); }
std::string AppLocalizations::restoreLabel() const { return tr("Restore"); }
std::string AppLocalizations::dataDone() const { return tr("Done"); }
std::string AppLocalizations::dataRestored() const {
  return tr("Restored — restart the app to load it");
}
std::string AppLocalizations::syncSection() const {
  // TRANSLATORS: a settings heading: one history on several machines.
  return tr("Sync");
}
std::string AppLocalizations::syncFolderLabel() const { return tr("Sync folder"); }
std::string AppLocalizations::noSyncFolder() const {
  // TRANSLATORS: the sync folder's value while none is chosen.
  return tr("None");
}
std::string AppLocalizations::chooseSyncFolder() const { return tr("Choose the sync folder"); }
std::string AppLocalizations::stopSyncing() const { return tr("Stop syncing"); }
std::string AppLocalizations::thisDevice() const { return tr("This device"); }
std::string AppLocalizations::syncOffHint() const {
  return tr(
      "Choose a folder that Syncthing, or any other tool, keeps the same on each of your "
      "machines: they then share one history.");
}
std::string AppLocalizations::syncFolderUnavailable() const {
  return tr("The folder is not available");
}
std::string AppLocalizations::nothingReceivedYet() const { return tr("Nothing received yet"); }
// The second argument is one of the phrases from justNow(), minutesAgo(), hoursAgo() or daysAgo().
// Those begin in lower case because they end this sentence, and would need a capital to stand
// alone.
std::string AppLocalizations::lastReceivedFrom(const std::string& device,
                                               const std::string& ago) const {
  // TRANSLATORS: "Last received from laptop, 2 minutes ago".
  return fill(tr("Last received from %s, %s"), {device, ago});
}
std::string AppLocalizations::justNow() const { return tr("just now"); }
// The number is used twice: trn() picks the plural form by it and fill() writes it. With 1 this
// gives "1 minute ago", with 5 "5 minutes ago"; a catalogue may hold more than two forms, so the
// choice must stay with trn() and not become a test for 1.
std::string AppLocalizations::minutesAgo(long long n) const {
  return fill(trn("%d minute ago", "%d minutes ago", n), {std::to_string(n)});
}
std::string AppLocalizations::syncIdRenewed() const {
  return tr(
      "Another device went by this device's sync id (a copied home folder?); this device "
      "now has one of its own.");
}
std::string AppLocalizations::changesWaiting(long long n) const {
  return fill(trn("%d change waiting to be written", "%d changes waiting to be written", n),
              {std::to_string(n)});
}
// The unit is settled before the call: 90 minutes is a matter of calling minutesAgo(90) or
// hoursAgo(1), and nothing here converts or rounds.
std::string AppLocalizations::hoursAgo(long long n) const {
  return fill(trn("%d hour ago", "%d hours ago", n), {std::to_string(n)});
}
std::string AppLocalizations::daysAgo(long long n) const {
  return fill(trn("%d day ago", "%d days ago", n), {std::to_string(n)});
}
std::string AppLocalizations::deviceUnreadable(const std::string& device) const {
  return fill(tr("The data of %s could not be read"), {device});
}
std::string AppLocalizations::deviceImpossibleSessions(const std::string& device) const {
  return fill(tr("Sessions from %s that cannot be right were left out"), {device});
}
std::string AppLocalizations::deviceNewer(const std::string& device) const {
  return fill(tr("%s runs a newer Vimo-vimo"), {device});
}
std::string AppLocalizations::syncWriteProblem() const {
  return tr(
      "This device's changes could not be written to the folder; they are kept and written at the "
      "next sync.");
}
std::string AppLocalizations::syncFolderNotAbsolute() const {
  return tr("The sync folder must be a full path, beginning with /.");
}
std::string AppLocalizations::syncFolderMissing(const std::string& folder) const {
  return fill(tr("There is no folder at %s."), {folder});
}
std::string AppLocalizations::deviceNameEmpty() const { return tr("The device needs a name."); }
// The limit is part of the string, unlike noteTooLong(), which is told its limit. A different
// limit therefore needs a new sentence here and new translations.
std::string AppLocalizations::deviceNameTooLong() const {
  return tr("A device name has at most 64 characters.");
}
std::string AppLocalizations::deviceNameNotText() const {
  return tr("A device name is text, without control characters.");
}
std::string AppLocalizations::overlapsSessionTrackedOn(const std::string& device) const {
  // TRANSLATORS: History, under a session: another machine tracked at the same time.
  return fill(tr("Overlaps the session tracked on %s"), {device});
}
std::string AppLocalizations::keepThisOneOnly() const { return tr("Keep this one only"); }
// Both placeholders are unnumbered, so the order in the braces decides: the device first, then the
// time. A translation that names the time first has to write "%2$s" and "%1$s" itself.
std::string AppLocalizations::trackingElsewhere(const std::string& device,
                                                const std::string& since) const {
  // TRANSLATORS: "Tracking on laptop since 09:30": another machine tracks now.
  return fill(tr("Tracking on %s since %s"), {device, since});
}
std::string AppLocalizations::restartNow() const { return tr("Restart now"); }
std::string AppLocalizations::dataError() const { return tr("Something went wrong"); }
std::string AppLocalizations::goalTitle() const { return tr("Daily goal reached 🎉"); }
std::string AppLocalizations::goalBody() const {
  return tr("You've hit your work-time goal for today.");
}
std::string AppLocalizations::eyeRestTitle() const { return tr("Rest your eyes"); }
std::string AppLocalizations::eyeRestBody() const {
  return tr("Look ~6 m (20 ft) away for 20 seconds.");
}
std::string AppLocalizations::breakTitle() const { return tr("Break time"); }
std::string AppLocalizations::breakBody() const { return tr("Step away and recharge."); }
std::string AppLocalizations::backToWorkTitle() const { return tr("Back to work"); }
std::string AppLocalizations::backToWorkBody() const { return tr("Focus session starting."); }
std::string AppLocalizations::weeklyTitle() const { return tr("Weekly summary"); }

// TRANSLATORS: the status pill's words: short words a person reads at a
// glance, not abbreviations.
std::string AppLocalizations::statusStopped() const { return trc("status", "IDLE"); }
// The context "status" gives the pill's words entries of their own, so a translator can choose
// something short for them without touching a like word elsewhere, as with statusBreak() and
// pomodoroBreak(), which are both "Break" in English.
std::string AppLocalizations::statusRunning() const { return trc("status", "REC"); }
std::string AppLocalizations::statusPaused() const { return trc("status", "PAUSE"); }
// The key named here is the one windowKeyCommand() answers with toggleTracking: space with Control
// and no other modifier. Changing it there means changing this string too.
std::string AppLocalizations::startStopShortcutHint() const {
  return tr("Start or stop tracking (Ctrl+Space)");
}

std::string AppLocalizations::noProjectNamed(const std::string& name) const {
  return fill(tr("There is no active project named “%s”."), {name});
}
// The parameters come task first but the sentence names the project first, so the braces swap
// them. For the task "Tests" and the project "Site" it reads: The project “Site” has no active
// task named “Tests”. Both are plain strings, so the compiler would not notice a mix-up.
std::string AppLocalizations::noTaskNamed(const std::string& task,
                                          const std::string& project) const {
  return fill(tr("The project “%1$s” has no active task named “%2$s”."), {project, task});
}
// Said when a name fits more than one active project, where a name alone cannot tell which one is
// meant; noProjectNamed() is its counterpart for none.
std::string AppLocalizations::severalProjectsNamed(const std::string& name) const {
  return fill(tr("Several active projects are named “%s”; start the one you mean from the board."),
              {name});
}

std::string AppLocalizations::showTasks(const std::string& project) const {
  return fill(tr("Show the tasks of %s"), {project});
}
std::string AppLocalizations::hideTasks(const std::string& project) const {
  return fill(tr("Hide the tasks of %s"), {project});
}
// Fits the name that MoreMenu takes for its three-dot button. With the row's name in it, a screen
// reader can tell the buttons of several rows apart.
std::string AppLocalizations::moreActions(const std::string& name) const {
  return fill(tr("More actions for %s"), {name});
}
std::string AppLocalizations::startTimerFor(const std::string& name) const {
  return fill(tr("Start tracking %s"), {name});
}
std::string AppLocalizations::stopTimerFor(const std::string& name) const {
  return fill(tr("Stop tracking %s"), {name});
}
std::string AppLocalizations::taskOf(const std::string& project) const {
  return fill(tr("Task of %s"), {project});
}

std::string AppLocalizations::cardTotal() const { return tr("Total"); }
std::string AppLocalizations::cardSessions() const { return tr("Sessions"); }
std::string AppLocalizations::previousPeriod() const { return tr("Previous"); }
std::string AppLocalizations::nextPeriod() const { return tr("Next"); }
std::string AppLocalizations::projectFilter() const { return tr("Project filter"); }
std::string AppLocalizations::period() const { return tr("Period"); }

std::string AppLocalizations::closeToTray() const { return tr("Close to tray"); }
// The key combination is fixed inside this string, so changing it makes a new string to translate.
// globalShortcutNamed() has the same sentence with the combination left open.
std::string AppLocalizations::globalShortcut() const {
  return tr("Global start/stop shortcut (Alt+Shift+A)");
}
// The binding is inserted as it comes, so one translation serves whatever combination is in force.
std::string AppLocalizations::globalShortcutNamed(const std::string& binding) const {
  return fill(tr("Global start/stop shortcut (%s)"), {binding});
}
std::string AppLocalizations::globalShortcutDescription() const {
  return tr("Start or stop tracking");
}
std::string AppLocalizations::globalShortcutUnavailable() const {
  return tr("Not available here: this desktop does not let programs take a global shortcut.");
}
std::string AppLocalizations::eyeRestMode() const { return tr("20-20-20"); }
std::string AppLocalizations::pomodoroMode() const { return tr("Pomodoro"); }
std::string AppLocalizations::secondsValue(long long seconds) const {
  // TRANSLATORS: a whole number of seconds, as the idle stepper shows it: "10 s".
  return fill(tr("%s s"), {std::to_string(seconds)});
}
std::string AppLocalizations::hoursAndMinutes(long long hours, long long minutes) const {
  // Pads to two digits: 5 becomes "05" and 0 becomes "00", while 45 is left alone. Nothing is
  // carried over into the hours, so the caller passes minutes from 0 to 59; 1 and 65 would read "1
  // h 65 min".
  std::string paddedMinutes = std::to_string(minutes);
  if (paddedMinutes.size() < 2) paddedMinutes.insert(0, "0");
  // TRANSLATORS: hours, then minutes always in two digits, as the tray's
  // tooltip shows the time tracked: "1 h 05 min".
  return fill(tr("%s h %s min"), {std::to_string(hours), paddedMinutes});
}
// Larger values are not broken into hours: 90 reads "90 min". hoursAndMinutes() is the form for
// that.
std::string AppLocalizations::minutesValue(long long minutes) const {
  // TRANSLATORS: a whole number of minutes, as the steppers show it: "45 min".
  return fill(tr("%s min"), {std::to_string(minutes)});
}
// noSyncFolder() and noRounding() look up the same "None" without a context, so one translation
// serves all three. Should a language need different words, each needs a trc() with its own
// context.
std::string AppLocalizations::noGoal() const { return tr("None"); }
std::string AppLocalizations::decrease(const std::string& row) const {
  return fill(tr("Decrease “%s”"), {row});
}
std::string AppLocalizations::increase(const std::string& row) const {
  return fill(tr("Increase “%s”"), {row});
}

std::string AppLocalizations::exportCsvLabel() const { return tr("Export CSV"); }
std::string AppLocalizations::exportJsonLabel() const { return tr("Export JSON"); }

// The plural follows the number of sessions, while the total is finished text. With "12 h 05 min"
// and 1 it reads "Last week: 12 h 05 min across 1 session." The arguments are matched by position
// and not by the letter, so the total has to stay first in the braces.
std::string AppLocalizations::weeklyBody(const std::string& total, int sessions) const {
  return fill(
      trn("Last week: %s across %d session.", "Last week: %s across %d sessions.", sessions),
      {total, std::to_string(sessions)});
}

std::string AppLocalizations::historyTitle() const { return tr("History"); }
std::string AppLocalizations::previousDay() const { return tr("Previous day"); }
std::string AppLocalizations::nextDay() const { return tr("Next day"); }
std::string AppLocalizations::pickADay() const { return tr("Pick a day"); }
std::string AppLocalizations::searchSessions() const { return tr("Search notes, tags, projects"); }
std::string AppLocalizations::noSessionMatches() const { return tr("No session matches."); }
// The count picks the form and also fills the first place: 3 with "2 h 10 min" gives "3 sessions:
// 2 h 10 min". The English is numbered already, which lets a translation put the total first by
// moving the placeholders.
std::string AppLocalizations::searchTotal(long long count, const std::string& total) const {
  return fill(trn("%1$s session: %2$s", "%1$s sessions: %2$s", count),
              {std::to_string(count), total});
}
std::string AppLocalizations::heatmapName() const {
  return tr("Time tracked each day of the last 53 weeks");
}
// There is no word to translate, yet the pattern goes through tr(): punctuation differs too, as in
// French, which puts a space before the colon.
std::string AppLocalizations::heatmapDay(const std::string& day, const std::string& total) const {
  return fill(tr("%1$s: %2$s"), {day, total});
}
std::string AppLocalizations::heatmapLess() const { return tr("Less"); }
std::string AppLocalizations::heatmapMore() const { return tr("More"); }
std::string AppLocalizations::previousMonth() const { return tr("Previous month"); }
std::string AppLocalizations::nextMonth() const { return tr("Next month"); }
// A day's text with the fact added in words, for where the mark on a day cannot be seen. The day
// comes formatted and is inserted as it is.
std::string AppLocalizations::dayWithSessions(const std::string& day) const {
  return fill(tr("%s, with sessions"), {day});
}
std::string AppLocalizations::noSessionsThatDay() const { return tr("No sessions on this day"); }
std::string AppLocalizations::dayTotal(const std::string& total) const {
  return fill(tr("Total: %s"), {total});
}
std::string AppLocalizations::runningNow() const { return tr("Running"); }
// TRANSLATORS: opens the dialog that makes a report of a period for a client.
std::string AppLocalizations::reportButton() const { return tr("Report…"); }
std::string AppLocalizations::reportTitle() const { return tr("Report"); }
std::string AppLocalizations::thisWeek() const { return tr("This week"); }
std::string AppLocalizations::lastWeek() const { return tr("Last week"); }
std::string AppLocalizations::thisMonth() const { return tr("This month"); }
std::string AppLocalizations::lastMonth() const { return tr("Last month"); }
std::string AppLocalizations::thisYear() const { return tr("This year"); }
std::string AppLocalizations::betweenTwoDates() const { return tr("Between two dates"); }
// TRANSLATORS: the first day of a report's period.
std::string AppLocalizations::fromDate() const { return tr("From"); }
// TRANSLATORS: the last day of a report's period.
std::string AppLocalizations::toDate() const { return tr("To"); }
std::string AppLocalizations::projectsLabel() const { return tr("Projects"); }
std::string AppLocalizations::groupBy() const { return tr("Group by"); }
std::string AppLocalizations::byProjectThenTask() const { return tr("Project, then task"); }
std::string AppLocalizations::byProjectThenDay() const { return tr("Project, then day"); }
std::string AppLocalizations::byDayThenProject() const { return tr("Day, then project"); }
std::string AppLocalizations::roundingLabel() const { return tr("Rounding"); }
// TRANSLATORS: no rounding of the billed time.
std::string AppLocalizations::noRounding() const { return tr("None"); }
// TRANSLATORS: billed time rounded up.
std::string AppLocalizations::roundUp() const { return tr("up"); }
// TRANSLATORS: billed time rounded to the nearest step.
std::string AppLocalizations::roundNearest() const { return tr("nearest"); }
// TRANSLATORS: billed time rounded down.
std::string AppLocalizations::roundDown() const { return tr("down"); }
std::string AppLocalizations::perSession() const { return tr("per session"); }
std::string AppLocalizations::perDayAndTask() const { return tr("per day and task"); }
std::string AppLocalizations::perTaskTotal() const { return tr("per task total"); }
// Puts together parts that are translated on their own: a step such as minutesValue() gives, then
// a direction such as roundUp(), then a unit such as perSession(). Those words are in lower case
// because they stand in the middle of this line, and they must make sense after its commas.
std::string AppLocalizations::roundingSummary(const std::string& step, const std::string& direction,
                                              const std::string& unit) const {
  // TRANSLATORS: "Rounding: 15 min, up, per session".
  return fill(tr("Rounding: %1$s, %2$s, %3$s"), {step, direction, unit});
}
std::string AppLocalizations::formatLabel() const { return tr("Format"); }
std::string AppLocalizations::saveReport() const { return tr("Save report…"); }
// TRANSLATORS: closes a dialog that has done its work.
std::string AppLocalizations::close() const { return trc("dialog button", "Close"); }
// Shares its English string with periodDay(), and so its translation: the word has to fit both
// places in every language.
std::string AppLocalizations::dayLabel() const { return tr("Day"); }
// TRANSLATORS: a report's column of the time tracked.
std::string AppLocalizations::trackedColumn() const { return tr("Tracked"); }
// TRANSLATORS: a report's column of the time billed, after rounding.
std::string AppLocalizations::billedColumn() const { return tr("Billed"); }
std::string AppLocalizations::hoursColumn() const { return tr("Hours"); }
std::string AppLocalizations::rateColumn() const { return tr("Rate"); }
std::string AppLocalizations::amountColumn() const { return tr("Amount"); }
std::string AppLocalizations::currencyColumn() const { return tr("Currency"); }
// TRANSLATORS: the third break schedule: short breaks often, a long one now and then.
std::string AppLocalizations::breaksMode() const { return tr("Breaks"); }
std::string AppLocalizations::breaksHint() const {
  return tr(
      "A micro-break every few minutes and a rest break now and then; a rest break due "
      "within a minute of a micro-break takes its place. An absence as long as a break "
      "counts as that break.");
}
std::string AppLocalizations::microBreakTitle() const { return tr("Micro-break"); }
std::string AppLocalizations::restBreakTitle() const { return tr("Rest break"); }
std::string AppLocalizations::microBreakEvery() const { return tr("Micro-break every"); }
std::string AppLocalizations::microBreakLength() const { return tr("Micro-break length"); }
std::string AppLocalizations::restBreakEvery() const { return tr("Rest break every"); }
std::string AppLocalizations::restBreakLength() const { return tr("Rest break length"); }
std::string AppLocalizations::nextBreak() const { return tr("Next break"); }
std::string AppLocalizations::statusBreak() const { return trc("status", "Break"); }
// Three numbers of the same type, so their order is the only thing that tells them apart: taken,
// postponed, skipped. trn() can follow just one number, and this wording needs none: 4, 1 and 0
// read "Breaks taken 4 · postponed 1 · skipped 0".
std::string AppLocalizations::breakCounts(int taken, int postponed, int skipped) const {
  return fill(tr("Breaks taken %1$s · postponed %2$s · skipped %3$s"),
              {std::to_string(taken), std::to_string(postponed), std::to_string(skipped)});
}
std::string AppLocalizations::breakDisplayLabel() const { return tr("How a break is shown"); }
std::string AppLocalizations::notificationChoice() const { return tr("Notification"); }
std::string AppLocalizations::breakScreenChoice() const { return tr("Break screen"); }
std::string AppLocalizations::postponesPerDay() const { return tr("Postpones a day"); }
std::string AppLocalizations::allowSkipping() const { return tr("Allow skipping"); }
std::string AppLocalizations::strictBreaks() const { return tr("Strict mode"); }
// The text names the buttons of postponeBreak() and skipBreak(); a translation should use the
// words those buttons carry. It also describes how the break behaves on X11 and on Wayland, so it
// has to follow any change in that.
std::string AppLocalizations::strictBreaksHint() const {
  return tr(
      "Strict mode: no Postpone, no Skip, and the break ends only when its countdown does. "
      "On X11 nothing typed reaches other windows during the break. On Wayland the "
      "desktop decides: the break covers every monitor, but typing may still reach "
      "other windows.");
}
std::string AppLocalizations::lookAwayTitle() const {
  return tr("Look at something 6 metres away");
}
std::string AppLocalizations::lookAwayLine() const {
  return tr("Let your eyes rest on it until the countdown ends.");
}
std::string AppLocalizations::breakScreenTitle() const { return tr("Time for a break"); }
// TRANSLATORS: the break screen's button; %d is how many postpones are left today.
std::string AppLocalizations::postponeBreak(int left) const {
  // Both English forms are the same on purpose of the call: trn() needs two, and other languages
  // may change the word for "left" with the number. With 1 it reads "Postpone (1 left)".
  return fill(trn("Postpone (%d left)", "Postpone (%d left)", left), {std::to_string(left)});
}
std::string AppLocalizations::skipBreak() const { return tr("Skip"); }
std::string AppLocalizations::breakLeft(const std::string& time) const {
  return fill(tr("%s left"), {time});
}
// TRANSLATORS: a report's column of what the sessions were for.
std::string AppLocalizations::notesColumn() const { return tr("Notes"); }
// TRANSLATORS: a report's column of the sessions' tags (in the spreadsheet).
std::string AppLocalizations::tagsColumn() const { return tr("Tags"); }
// TRANSLATORS: the report dialog's choice of the tags whose sessions it counts.
std::string AppLocalizations::tagsLabel() const { return tr("Tags"); }
std::string AppLocalizations::allTags() const { return tr("All tags"); }
// The same string as cardTotal(), and so the same translation, for a report's sum as well as for
// the card.
std::string AppLocalizations::totalLabel() const { return tr("Total"); }
std::string AppLocalizations::generatedOn(const std::string& date) const {
  return fill(tr("Generated on %s"), {date});
}
std::string AppLocalizations::nothingTrackedInPeriod() const {
  return tr("Nothing was tracked in this period.");
}
// The numbers are taken as text, so the caller decides how they are written; the page comes first
// and the number of pages second.
std::string AppLocalizations::pageOf(const std::string& page, const std::string& pages) const {
  return fill(tr("Page %1$s of %2$s"), {page, pages});
}
std::string AppLocalizations::reportSaved(const std::string& file) const {
  return fill(tr("Report saved to %s"), {file});
}
// The reason is appended as given, in whatever language it was made, and brings its own
// punctuation, as the pattern has no full stop.
std::string AppLocalizations::reportNotWritten(const std::string& reason) const {
  return fill(tr("The report could not be written: %s"), {reason});
}
std::string AppLocalizations::reportOutputIsTheProgramsOwn(const std::string& file) const {
  return fill(tr("%s is one of the program's own files; choose another file for the report"),
              {file});
}
std::string AppLocalizations::reportOutputIsALink(const std::string& file) const {
  return fill(tr("%s is a link; name the file it leads to"), {file});
}
// TRANSLATORS: the board's menu entry that sets a project's hourly rate.
std::string AppLocalizations::rateMenuEntry() const { return tr("Rate…"); }
std::string AppLocalizations::rateFor(const std::string& name) const {
  return fill(tr("Rate for %s"), {name});
}
std::string AppLocalizations::hourlyRate() const { return tr("Hourly rate"); }
std::string AppLocalizations::currencyLabel() const { return tr("Currency"); }
std::string AppLocalizations::removeRate() const { return tr("No rate"); }
std::string AppLocalizations::notAnAmount() const {
  return tr("Give the rate as a number, such as 85 or 85.50.");
}
std::string AppLocalizations::unknownCurrency(const std::string& code) const {
  return fill(tr("“%s” is not a currency code, such as EUR or USD."), {code});
}
// The option is an argument and not part of the string, so a translation cannot alter its spelling
// and one sentence serves several options: "--from needs a date such as 2026-12-31".
std::string AppLocalizations::needsADate(const std::string& option) const {
  return fill(tr("%s needs a date such as 2026-12-31"), {option});
}
std::string AppLocalizations::periodEndsBeforeItStarts() const {
  return tr("The period ends before it starts.");
}
// For input such as "7:up:day", as 7 is not among the steps. The allowed steps, directions and
// units are listed inside the string, so accepting another one means changing it here and in each
// catalogue.
std::string AppLocalizations::badRounding(const std::string& given) const {
  // TRANSLATORS: the words after the colon are the command line's own and stay as they are.
  return fill(tr("“%s” is not a rounding: give MINUTES:up|nearest|down:session|day|total, "
                 "with 1, 5, 6, 10, 15, 30 or 60 minutes"),
              {given});
}
std::string AppLocalizations::badReportFormat(const std::string& given) const {
  return fill(tr("“%s” is not a report format: give pdf, html, csv or ics"), {given});
}
// The options are part of this string, so translators have to leave them as they are, and a
// renamed option has to be renamed here too.
std::string AppLocalizations::reportNeeds() const {
  return tr("--report needs --from, --to, --format and --output");
}
std::string AppLocalizations::cannotReadData(const std::string& reason) const {
  return fill(tr("The data could not be read: %s"), {reason});
}
std::string AppLocalizations::unknownArgument(const std::string& argument) const {
  return fill(tr("unknown argument “%s”"), {argument});
}
std::string AppLocalizations::needsAName(const std::string& option) const {
  return fill(tr("%s needs a name"), {option});
}
// The three words are the command line's names for what byProjectThenTask(), byProjectThenDay()
// and byDayThenProject() call the same groupings in the dialog; a fourth grouping needs both.
std::string AppLocalizations::badGrouping(const std::string& given) const {
  // TRANSLATORS: the words after the colon are the command line's own and stay as they are.
  return fill(tr("“%s” is not a grouping: give project-task, project-day or day-project"), {given});
}
// Unlike noProjectNamed() it does not say "active", so it claims that no project at all has the
// name, archived ones included.
std::string AppLocalizations::noProjectCalled(const std::string& name) const {
  return fill(tr("No project is named “%s”."), {name});
}
std::string AppLocalizations::noProject() const { return tr("No project"); }
std::string AppLocalizations::noTask() const { return tr("No task"); }
std::string AppLocalizations::activeAndIdle(const std::string& active,
                                            const std::string& idle) const {
  return fill(tr("Active %1$s · idle %2$s"), {active, idle});
}
std::string AppLocalizations::editEntry() const { return tr("Edit"); }
std::string AppLocalizations::editSessionTitle() const { return tr("Edit session"); }
std::string AppLocalizations::addSession() const { return tr("Add session"); }
std::string AppLocalizations::startLabel() const { return tr("Start"); }
std::string AppLocalizations::endLabel() const { return tr("End"); }
std::string AppLocalizations::projectLabel() const { return tr("Project"); }
std::string AppLocalizations::taskLabel() const { return tr("Task"); }
// TRANSLATORS: the shape a date is typed in; the digits stay in this order.
std::string AppLocalizations::dateHint() const { return tr("YYYY-MM-DD"); }
std::string AppLocalizations::timeHint() const { return tr("HH:MM"); }
std::string AppLocalizations::save() const { return tr("Save"); }
// The shapes repeat those of dateHint() and timeHint(). A translation that writes the hints with
// other letters should write them the same way here.
std::string AppLocalizations::badDateOrTime() const {
  return tr("Enter dates as YYYY-MM-DD and times as HH:MM.");
}
std::string AppLocalizations::endNotAfterStart() const {
  return tr("The end must come after the start.");
}
std::string AppLocalizations::endsInFuture() const {
  return tr("A session cannot end in the future.");
}
std::string AppLocalizations::overlapsSession(const std::string& span,
                                              const std::string& target) const {
  // Without a target the second pattern would end in empty brackets, so there is a whole sentence
  // for each case instead of one put together from pieces, which other languages may order
  // differently. "09:00–10:00" and "Site" give: This overlaps the session of 09:00–10:00 (Site).
  if (target.empty()) return fill(tr("This overlaps the session of %s."), {span});
  return fill(tr("This overlaps the session of %1$s (%2$s)."), {span, target});
}
std::string AppLocalizations::overlapsOpenSession() const {
  return tr("This overlaps the session being tracked.");
}
std::string AppLocalizations::sessionDeleted() const { return tr("Session deleted"); }
std::string AppLocalizations::undo() const { return tr("Undo"); }
std::string AppLocalizations::projectDeleted() const { return tr("Project deleted"); }
std::string AppLocalizations::restoreQuestionTitle() const { return tr("Restore this backup?"); }
std::string AppLocalizations::restoreQuestion(const std::string& sessions,
                                              const std::string& projects,
                                              const std::string& madeOn) const {
  // An empty date means that it is not known, and the sentence then leaves out "from". The two
  // figures come with their nouns, from sessionsCount() and projectsCount(): "Replace 120
  // sessions, 4 projects with this backup?"
  if (madeOn.empty()) return fill(tr("Replace %1$s, %2$s with this backup?"), {sessions, projects});
  return fill(tr("Replace %1$s, %2$s with this backup from %3$s?"), {sessions, projects, madeOn});
}
std::string AppLocalizations::restoreQuestionWithoutFigures(const std::string& madeOn) const {
  // The same rule for an empty date as in restoreQuestion(); this pattern has no placeholder, so
  // it needs no fill().
  if (madeOn.empty()) return tr("Replace the current data with this backup?");
  return fill(tr("Replace the current data with this backup from %s?"), {madeOn});
}
// The number goes to trn() as it is, to pick the plural, but is shown as NumberFormatter writes it
// for this language, hence "%s" and not "%d". It is a phrase of its own because restoreQuestion()
// has two numbers, and trn() can follow only one in a sentence.
std::string AppLocalizations::sessionsCount(std::int64_t n) const {
  return fill(trn("%s session", "%s sessions", n), {NumberFormatter::whole(n, localeName())});
}
std::string AppLocalizations::projectsCount(std::int64_t n) const {
  return fill(trn("%s project", "%s projects", n), {NumberFormatter::whole(n, localeName())});
}
std::string AppLocalizations::replace() const { return tr("Replace"); }
std::string AppLocalizations::keptBeforeRestore(const std::string& file) const {
  return fill(tr("The data it replaced is kept in %s."), {file});
}
std::string AppLocalizations::backupsFilter() const { return tr("Vimo-vimo backups"); }
std::string AppLocalizations::allFiles() const { return tr("All files"); }
std::string AppLocalizations::noteLabel() const { return tr("Note"); }
std::string AppLocalizations::whatAreYouWorkingOn() const { return tr("What are you working on?"); }
std::string AppLocalizations::removeTag(const std::string& tag) const {
  return fill(tr("Remove the tag “%s”"), {tag});
}
// Tells the user the syntax for tags, so the hash sign has to stay in translations while "word"
// may be translated.
std::string AppLocalizations::noteHint() const { return tr("What it was for; #word adds a tag"); }
// The limit is passed in and fills the sentence, so the text follows when the limit changes. trn()
// is needed even for a large limit: some languages have several plural forms and choose by the
// last digits.
std::string AppLocalizations::noteTooLong(int most) const {
  return fill(
      trn("A note holds at most %d character.", "A note holds at most %d characters.", most),
      {std::to_string(most)});
}
std::string AppLocalizations::tooManyTags(int most) const {
  return fill(trn("A session has at most %d tag.", "A session has at most %d tags.", most),
              {std::to_string(most)});
}
std::string AppLocalizations::tagTooLong(int most) const {
  return fill(trn("A tag holds at most %d character.", "A tag holds at most %d characters.", most),
              {std::to_string(most)});
}
std::string AppLocalizations::wordsNotText() const {
  return tr("The note holds bytes that are not text.");
}
std::string AppLocalizations::showWindow() const { return tr("Show"); }
// Differs from startedEarlierTitle() only by the ellipsis, which is enough to make it a separate
// key, so both have to be translated. The ellipsis is the single character and not three dots.
std::string AppLocalizations::startedEarlierEntry() const { return tr("Started earlier…"); }
std::string AppLocalizations::startedEarlierTitle() const { return tr("Started earlier"); }
std::string AppLocalizations::startedAtHint() const { return tr("Started at (HH:MM)"); }
std::string AppLocalizations::badTime() const { return tr("Enter the time as HH:MM."); }
std::string AppLocalizations::switchTargetEntry() const { return tr("Switch target…"); }
std::string AppLocalizations::switchTargetTitle() const { return tr("Switch target"); }
std::string AppLocalizations::switchTarget() const { return tr("Switch"); }
// The time is the limit itself and not a permitted value: the sentence says "before". It comes
// formatted, and the HH:MM shape is the one startedAtHint() asks for.
std::string AppLocalizations::startNotEarlier(const std::string& time) const {
  return fill(tr("Give a time before %s."), {time});
}
std::string AppLocalizations::startBeforeMidnight() const {
  return tr("A session cannot start before midnight.");
}
std::string AppLocalizations::startBeforePreviousEnd(const std::string& time) const {
  return fill(tr("The previous session ends at %s."), {time});
}
std::string AppLocalizations::nothingTracked() const { return tr("Nothing is being tracked."); }
std::string AppLocalizations::runningSessionActions() const {
  return tr("Actions for the running session");
}
std::string AppLocalizations::renameEntry() const { return tr("Rename…"); }
std::string AppLocalizations::renameProjectTitle() const { return tr("Rename project"); }
std::string AppLocalizations::renameTaskTitle() const { return tr("Rename task"); }
std::string AppLocalizations::rename() const { return tr("Rename"); }
std::string AppLocalizations::nameNeeded() const { return tr("A name is needed."); }
std::string AppLocalizations::projectNameTaken(const std::string& name) const {
  return fill(tr("A project named “%s” already exists."), {name});
}
std::string AppLocalizations::taskNameTaken(const std::string& name) const {
  return fill(tr("This project already has a task named “%s”."), {name});
}
std::string AppLocalizations::archiveEntry() const { return tr("Archive"); }
std::string AppLocalizations::unarchive() const { return tr("Unarchive"); }
std::string AppLocalizations::showArchived() const { return tr("Show archived"); }
std::string AppLocalizations::hideArchived() const { return tr("Hide archived"); }
std::string AppLocalizations::nothingArchived() const { return tr("Nothing is archived."); }
// The name stands in quotation marks that belong to the string, so each language can use its own
// kind; the caller passes the bare name.
std::string AppLocalizations::projectArchived(const std::string& name) const {
  return fill(tr("Project “%s” archived"), {name});
}
std::string AppLocalizations::taskArchived(const std::string& name) const {
  return fill(tr("Task “%s” archived"), {name});
}
std::string AppLocalizations::stopBeforeDeleting(const std::string& name) const {
  return fill(tr("Stop tracking before deleting “%s”."), {name});
}
std::string AppLocalizations::stopBeforeArchiving(const std::string& name) const {
  return fill(tr("Stop tracking before archiving “%s”."), {name});
}
std::string AppLocalizations::deleteTitle(const std::string& name) const {
  return fill(tr("Delete “%s”?"), {name});
}
// TRANSLATORS: asked before a project or task with sessions is deleted; the
// sessions stay either way.
std::string AppLocalizations::deleteWithSessions(const std::string& name,
                                                 std::int64_t sessions) const {
  // Each form is a whole sentence pair because more than the noun changes: "It stays" and "from
  // it" become "They stay" and "from them". The cast serves only the choice of the form; the
  // figure shown is written from the full 64-bit value. The count fills the first place and the
  // name the second.
  return fill(trn("%d session is under “%s”. It stays either way: deleting takes the name from "
                  "it, archiving keeps it.",
                  "%d sessions are under “%s”. They stay either way: deleting takes the name "
                  "from them, archiving keeps it.",
                  static_cast<int>(sessions)),
              {std::to_string(sessions), name});
}
std::string AppLocalizations::archiveInstead() const { return tr("Archive instead"); }
std::string AppLocalizations::taskDeleted() const { return tr("Task deleted"); }
std::string AppLocalizations::historyOfThisDay() const { return tr("History of this day"); }

std::string AppLocalizations::back() const { return tr("Back"); }
// TRANSLATORS: the tray menu's entry that ends the program.
std::string AppLocalizations::quit() const { return tr("Quit"); }

Translations::Translations(std::filesystem::path localeFolder) : _folder(std::move(localeFolder)) {
  std::error_code error;
  std::vector<std::string> found;
  // With an error_code a folder that is missing or cannot be opened gives an empty range instead
  // of an exception, and English remains the only language.
  for (const auto& entry : std::filesystem::directory_iterator(_folder, error)) {
    const auto code = entry.path().filename().string();
    // A folder counts as a language by its name alone, such as "fr", and only if the compiled
    // catalogue lies inside. Whether that file can be read is not tested here; lookup() finds out.
    // "en" is skipped because it is added below and would otherwise be listed twice.
    if (code != "en" &&
        std::filesystem::is_regular_file(
            entry.path() / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), error)) {
      found.push_back(code);
    }
  }
  // Directory entries come in no fixed order, so sorting keeps the list the same from run to run.
  std::sort(found.begin(), found.end());
  _languages = std::move(found);
  // Added after sorting, so English is last, as in "de", "fr", "en". It is there even with no
  // catalogue at all, which makes speaks("en") true at all times.
  _languages.emplace_back("en");
}

// Compares the code exactly, so it has to be reduced first: with a French catalogue "fr" is found
// but "fr_CA" is not.
bool Translations::speaks(const std::string& code) const {
  return std::find(_languages.begin(), _languages.end(), code) != _languages.end();
}

std::unique_ptr<AppLocalizations> Translations::lookup(const std::string& locale) const {
  const auto code = languageCodeOf(locale);
  // English and languages without a catalogue end here, before any file is touched. The object
  // made without arguments is the English one.
  if (code == "en" || !speaks(code)) return std::make_unique<AppLocalizations>();
  // Built from the reduced code, so "fr_CA.UTF-8" opens the catalogue in "fr". The object also
  // gets "fr" as its locale name, which the number formatting then uses, without the region.
  const auto file = _folder / code / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo");
  try {
    return std::make_unique<AppLocalizations>(code, MessageCatalogue::load(file));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vimo: %s The interface stays in English.\n", e.what());
    return std::make_unique<AppLocalizations>();
  }
}

std::string Translations::resolve(const std::string& storedCode, const std::string& desktop) const {
  // A language the user picked is compared as stored. If its catalogue is no longer there the
  // answer is English and not the desktop's language: a stored "fr" without French gives "en" even
  // on a German desktop.
  if (storedCode != "system") return speaks(storedCode) ? storedCode : "en";
  // Only the desktop's value is a full locale name that has to be cut down: "de_AT.UTF-8" gives
  // "de" where there is a German catalogue and "en" otherwise.
  const auto code = languageCodeOf(desktop);
  return speaks(code) ? code : "en";
}

std::string desktopLocale() {
  // The order is the POSIX one: LC_ALL overrides LC_MESSAGES, which overrides LANG. The first that
  // has a value wins, so the order of the names matters.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as not set: with an empty LC_ALL and LANG at "fr_FR.UTF-8"
    // the result is "fr_FR.UTF-8". The value is copied into the returned string, so later changes
    // to the environment do not reach it.
    if (value != nullptr && *value != '\0') return value;
  }
  // The name of the standard's default locale, so callers always get a non-empty name. resolve()
  // reduces it to "c", which leads to English unless a catalogue folder has that name.
  return "C";
}

}  // namespace vimo
