#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vimo {

// The interface's texts in one language. Screens ask for texts by name; the
// French set is the only other one, so anything not French is English.
class AppLocalizations {
 public:
  virtual ~AppLocalizations() = default;
  [[nodiscard]] virtual std::string localeName() const = 0;
  [[nodiscard]] bool isFrench() const { return localeName() == "fr"; }

  // Main screen.
  [[nodiscard]] virtual std::string projectsTooltip() const = 0;
  [[nodiscard]] virtual std::string settingsTooltip() const = 0;
  [[nodiscard]] virtual std::string statisticsTooltip() const = 0;
  [[nodiscard]] std::string cardTitle() const { return "Vimo-vimo"; }
  [[nodiscard]] std::string statusStopped() const { return "IDLE"; }
  [[nodiscard]] std::string statusRunning() const { return "REC"; }
  [[nodiscard]] std::string statusPaused() const { return "PAUSE"; }
  [[nodiscard]] virtual std::string lookAway() const = 0;
  [[nodiscard]] virtual std::string pomodoroFocus() const = 0;
  [[nodiscard]] virtual std::string pomodoroBreak() const = 0;
  [[nodiscard]] virtual std::string today() const = 0;
  [[nodiscard]] virtual std::string autoPaused() const = 0;
  [[nodiscard]] virtual std::string ofDailyGoal() const = 0;
  [[nodiscard]] virtual std::string startTracking() const = 0;
  [[nodiscard]] virtual std::string stop() const = 0;
  [[nodiscard]] virtual std::string stopFailed() const = 0;
  [[nodiscard]] virtual std::string otherInstanceTracks() const = 0;

  // Commands from outside the window (command line, D-Bus), answered on the
  // asker's terminal.
  [[nodiscard]] virtual std::string noProjectNamed(const std::string& name) const = 0;
  [[nodiscard]] virtual std::string noTaskNamed(const std::string& task,
                                                const std::string& project) const = 0;
  [[nodiscard]] virtual std::string severalProjectsNamed(const std::string& name) const = 0;

  // Projects and tasks board.
  [[nodiscard]] std::string boardTitle() const { return projectsTooltip(); }
  [[nodiscard]] virtual std::string projectNameHint() const = 0;
  [[nodiscard]] virtual std::string projectsDialogTitle() const = 0;
  [[nodiscard]] virtual std::string add() const = 0;
  [[nodiscard]] virtual std::string cancel() const = 0;
  [[nodiscard]] virtual std::string noProjects() const = 0;
  [[nodiscard]] virtual std::string addTask() const = 0;
  [[nodiscard]] virtual std::string taskNameHint() const = 0;
  [[nodiscard]] virtual std::string deleteEntry() const = 0;
  [[nodiscard]] virtual std::string noTasks() const = 0;

  // Statistics screen.
  [[nodiscard]] std::string statisticsTitle() const { return statisticsTooltip(); }
  [[nodiscard]] virtual std::string periodDay() const = 0;
  [[nodiscard]] virtual std::string periodWeek() const = 0;
  [[nodiscard]] virtual std::string periodMonth() const = 0;
  [[nodiscard]] virtual std::string allProjects() const = 0;
  [[nodiscard]] virtual std::string noActivity() const = 0;
  [[nodiscard]] std::string cardTotal() const { return "Total"; }
  [[nodiscard]] std::string cardSessions() const { return "Sessions"; }
  [[nodiscard]] virtual std::string cardBusiest() const = 0;

  // Settings screen.
  [[nodiscard]] std::string settingsTitle() const { return settingsTooltip(); }
  [[nodiscard]] virtual std::string languageLabel() const = 0;
  [[nodiscard]] virtual std::string idlePauseAfter() const = 0;
  [[nodiscard]] virtual std::string dailyGoalLabel() const = 0;
  [[nodiscard]] virtual std::string launchAtLogin() const = 0;
  [[nodiscard]] virtual std::string closeToMenuBar() const = 0;
  [[nodiscard]] virtual std::string globalShortcut() const = 0;
  [[nodiscard]] virtual std::string weeklySummaryNotification() const = 0;
  [[nodiscard]] virtual std::string breakReminder() const = 0;
  [[nodiscard]] virtual std::string reminderOff() const = 0;
  [[nodiscard]] virtual std::string eyeRestHint() const = 0;
  [[nodiscard]] virtual std::string reminderInterval() const = 0;
  [[nodiscard]] virtual std::string pomodoroHint() const = 0;
  [[nodiscard]] virtual std::string pomodoroWorkLabel() const = 0;
  [[nodiscard]] virtual std::string pomodoroBreakLabel() const = 0;
  [[nodiscard]] virtual std::string dataSection() const = 0;
  [[nodiscard]] virtual std::string systemLanguage() const = 0;

  // Data actions.
  [[nodiscard]] std::string exportCsvLabel() const { return "Export CSV"; }
  [[nodiscard]] std::string exportJsonLabel() const { return "Export JSON"; }
  [[nodiscard]] virtual std::string backupLabel() const = 0;
  [[nodiscard]] virtual std::string restoreLabel() const = 0;
  [[nodiscard]] virtual std::string dataDone() const = 0;
  [[nodiscard]] virtual std::string dataRestored() const = 0;
  [[nodiscard]] virtual std::string restartNow() const = 0;
  [[nodiscard]] virtual std::string dataError() const = 0;

  // Notification texts handed to the controllers.
  [[nodiscard]] virtual std::string goalTitle() const = 0;
  [[nodiscard]] virtual std::string goalBody() const = 0;
  [[nodiscard]] virtual std::string eyeRestTitle() const = 0;
  [[nodiscard]] virtual std::string eyeRestBody() const = 0;
  [[nodiscard]] virtual std::string breakTitle() const = 0;
  [[nodiscard]] virtual std::string breakBody() const = 0;
  [[nodiscard]] virtual std::string backToWorkTitle() const = 0;
  [[nodiscard]] virtual std::string backToWorkBody() const = 0;
  [[nodiscard]] virtual std::string weeklyTitle() const = 0;
  [[nodiscard]] virtual std::string weeklyBody(const std::string& total, int sessions) const = 0;
};

class AppLocalizationsEn final : public AppLocalizations {
 public:
  [[nodiscard]] std::string localeName() const override { return "en"; }
  [[nodiscard]] std::string projectsTooltip() const override { return "Projects & tasks"; }
  [[nodiscard]] std::string settingsTooltip() const override { return "Settings"; }
  [[nodiscard]] std::string statisticsTooltip() const override { return "Statistics"; }
  [[nodiscard]] std::string lookAway() const override { return "Look away"; }
  [[nodiscard]] std::string pomodoroFocus() const override { return "Focus"; }
  [[nodiscard]] std::string pomodoroBreak() const override { return "Break"; }
  [[nodiscard]] std::string today() const override { return "Today"; }
  [[nodiscard]] std::string autoPaused() const override { return "Auto-paused"; }
  [[nodiscard]] std::string ofDailyGoal() const override { return "of daily goal"; }
  [[nodiscard]] std::string startTracking() const override { return "Start tracking"; }
  [[nodiscard]] std::string stop() const override { return "Stop"; }
  [[nodiscard]] std::string stopFailed() const override {
    return "The session could not be saved. Press Stop to try again.";
  }
  [[nodiscard]] std::string otherInstanceTracks() const override {
    return "Another Vimo-vimo is using this data; this window does not track.";
  }
  [[nodiscard]] std::string noProjectNamed(const std::string& name) const override {
    return "There is no active project named “" + name + "”.";
  }
  [[nodiscard]] std::string noTaskNamed(const std::string& task,
                                        const std::string& project) const override {
    return "The project “" + project + "” has no active task named “" + task + "”.";
  }
  [[nodiscard]] std::string severalProjectsNamed(const std::string& name) const override {
    return "Several active projects are named “" + name +
           "”; start the one you mean from the board.";
  }
  [[nodiscard]] std::string projectNameHint() const override { return "Project name"; }
  [[nodiscard]] std::string projectsDialogTitle() const override { return "Projects"; }
  [[nodiscard]] std::string add() const override { return "Add"; }
  [[nodiscard]] std::string cancel() const override { return "Cancel"; }
  [[nodiscard]] std::string noProjects() const override { return "No projects yet"; }
  [[nodiscard]] std::string addTask() const override { return "Add task"; }
  [[nodiscard]] std::string taskNameHint() const override { return "Task name"; }
  [[nodiscard]] std::string deleteEntry() const override { return "Delete"; }
  [[nodiscard]] std::string noTasks() const override { return "No tasks yet"; }
  [[nodiscard]] std::string periodDay() const override { return "Day"; }
  [[nodiscard]] std::string periodWeek() const override { return "Week"; }
  [[nodiscard]] std::string periodMonth() const override { return "Month"; }
  [[nodiscard]] std::string allProjects() const override { return "All projects"; }
  [[nodiscard]] std::string noActivity() const override { return "No activity for this period"; }
  [[nodiscard]] std::string cardBusiest() const override { return "Busiest"; }
  [[nodiscard]] std::string languageLabel() const override { return "Language"; }
  [[nodiscard]] std::string idlePauseAfter() const override { return "Idle pause after"; }
  [[nodiscard]] std::string dailyGoalLabel() const override { return "Daily goal"; }
  [[nodiscard]] std::string launchAtLogin() const override { return "Launch at login"; }
  [[nodiscard]] std::string closeToMenuBar() const override { return "Close to menu bar"; }
  [[nodiscard]] std::string globalShortcut() const override {
    return "Global start/stop shortcut (⌥⇧A)";
  }
  [[nodiscard]] std::string weeklySummaryNotification() const override {
    return "Weekly summary notification";
  }
  [[nodiscard]] std::string breakReminder() const override { return "Break reminder"; }
  [[nodiscard]] std::string reminderOff() const override { return "Off"; }
  [[nodiscard]] std::string eyeRestHint() const override {
    return "At the set interval, a reminder invites you to look ~6 m (20 ft) away for 20 seconds "
           "to rest your eyes.";
  }
  [[nodiscard]] std::string reminderInterval() const override { return "Reminder interval"; }
  [[nodiscard]] std::string pomodoroHint() const override {
    return "Alternates focus and break sessions; a notification marks each switch.";
  }
  [[nodiscard]] std::string pomodoroWorkLabel() const override { return "Pomodoro work"; }
  [[nodiscard]] std::string pomodoroBreakLabel() const override { return "Pomodoro break"; }
  [[nodiscard]] std::string dataSection() const override { return "Data"; }
  [[nodiscard]] std::string systemLanguage() const override { return "System"; }
  [[nodiscard]] std::string backupLabel() const override { return "Backup"; }
  [[nodiscard]] std::string restoreLabel() const override { return "Restore"; }
  [[nodiscard]] std::string dataDone() const override { return "Done"; }
  [[nodiscard]] std::string dataRestored() const override {
    return "Restored — restart the app to load it";
  }
  [[nodiscard]] std::string restartNow() const override { return "Restart now"; }
  [[nodiscard]] std::string dataError() const override { return "Something went wrong"; }

  [[nodiscard]] std::string goalTitle() const override { return "Daily goal reached 🎉"; }
  [[nodiscard]] std::string goalBody() const override {
    return "You've hit your work-time goal for today.";
  }
  [[nodiscard]] std::string eyeRestTitle() const override { return "Rest your eyes"; }
  [[nodiscard]] std::string eyeRestBody() const override {
    return "Look ~6 m (20 ft) away for 20 seconds.";
  }
  [[nodiscard]] std::string breakTitle() const override { return "Break time"; }
  [[nodiscard]] std::string breakBody() const override { return "Step away and recharge."; }
  [[nodiscard]] std::string backToWorkTitle() const override { return "Back to work"; }
  [[nodiscard]] std::string backToWorkBody() const override { return "Focus session starting."; }
  [[nodiscard]] std::string weeklyTitle() const override { return "Weekly summary"; }
  [[nodiscard]] std::string weeklyBody(const std::string& total, int sessions) const override {
    return "Last week: " + total + " across " + std::to_string(sessions) + " sessions.";
  }
};

class AppLocalizationsFr final : public AppLocalizations {
 public:
  [[nodiscard]] std::string localeName() const override { return "fr"; }
  [[nodiscard]] std::string projectsTooltip() const override { return "Projets & tâches"; }
  [[nodiscard]] std::string settingsTooltip() const override { return "Réglages"; }
  [[nodiscard]] std::string statisticsTooltip() const override { return "Statistiques"; }
  [[nodiscard]] std::string lookAway() const override { return "Regardez au loin"; }
  [[nodiscard]] std::string pomodoroFocus() const override { return "Concentration"; }
  [[nodiscard]] std::string pomodoroBreak() const override { return "Pause"; }
  [[nodiscard]] std::string today() const override { return "Aujourd'hui"; }
  [[nodiscard]] std::string autoPaused() const override { return "En pause auto"; }
  [[nodiscard]] std::string ofDailyGoal() const override { return "de l'objectif"; }
  [[nodiscard]] std::string startTracking() const override { return "Démarrer le suivi"; }
  [[nodiscard]] std::string stop() const override { return "Arrêter"; }
  [[nodiscard]] std::string stopFailed() const override {
    return "La session n'a pas pu être enregistrée. Appuyez sur Arrêter pour réessayer.";
  }
  [[nodiscard]] std::string otherInstanceTracks() const override {
    return "Un autre Vimo-vimo utilise ces données ; cette fenêtre ne suit pas le temps.";
  }
  [[nodiscard]] std::string noProjectNamed(const std::string& name) const override {
    return "Aucun projet actif ne s’appelle « " + name + " ».";
  }
  [[nodiscard]] std::string noTaskNamed(const std::string& task,
                                        const std::string& project) const override {
    return "Le projet « " + project + " » n’a aucune tâche active nommée « " + task + " ».";
  }
  [[nodiscard]] std::string severalProjectsNamed(const std::string& name) const override {
    return "Plusieurs projets actifs s’appellent « " + name +
           " » ; lancez le bon depuis le tableau.";
  }
  [[nodiscard]] std::string projectNameHint() const override { return "Nom du projet"; }
  [[nodiscard]] std::string projectsDialogTitle() const override { return "Projets"; }
  [[nodiscard]] std::string add() const override { return "Ajouter"; }
  [[nodiscard]] std::string cancel() const override { return "Annuler"; }
  [[nodiscard]] std::string noProjects() const override { return "Aucun projet"; }
  [[nodiscard]] std::string addTask() const override { return "Ajouter une tâche"; }
  [[nodiscard]] std::string taskNameHint() const override { return "Nom de la tâche"; }
  [[nodiscard]] std::string deleteEntry() const override { return "Supprimer"; }
  [[nodiscard]] std::string noTasks() const override { return "Aucune tâche"; }
  [[nodiscard]] std::string periodDay() const override { return "Jour"; }
  [[nodiscard]] std::string periodWeek() const override { return "Semaine"; }
  [[nodiscard]] std::string periodMonth() const override { return "Mois"; }
  [[nodiscard]] std::string allProjects() const override { return "Tous les projets"; }
  [[nodiscard]] std::string noActivity() const override {
    return "Aucune activité sur cette période";
  }
  [[nodiscard]] std::string cardBusiest() const override { return "Pic"; }
  [[nodiscard]] std::string languageLabel() const override { return "Langue"; }
  [[nodiscard]] std::string idlePauseAfter() const override { return "Pause après inactivité"; }
  [[nodiscard]] std::string dailyGoalLabel() const override { return "Objectif quotidien"; }
  [[nodiscard]] std::string launchAtLogin() const override { return "Lancer au démarrage"; }
  [[nodiscard]] std::string closeToMenuBar() const override {
    return "Réduire dans la barre des menus";
  }
  [[nodiscard]] std::string globalShortcut() const override {
    return "Raccourci global démarrer/arrêter (⌥⇧A)";
  }
  [[nodiscard]] std::string weeklySummaryNotification() const override {
    return "Notification récap hebdomadaire";
  }
  [[nodiscard]] std::string breakReminder() const override { return "Rappel de pause"; }
  [[nodiscard]] std::string reminderOff() const override { return "Désactivé"; }
  [[nodiscard]] std::string eyeRestHint() const override {
    return "À l'intervalle défini, un rappel vous invite à regarder à ~6 m pendant 20 secondes "
           "pour reposer vos yeux.";
  }
  [[nodiscard]] std::string reminderInterval() const override { return "Intervalle du rappel"; }
  [[nodiscard]] std::string pomodoroHint() const override {
    return "Alterne des sessions de concentration et des pauses ; une notification marque chaque "
           "changement.";
  }
  [[nodiscard]] std::string pomodoroWorkLabel() const override { return "Travail Pomodoro"; }
  [[nodiscard]] std::string pomodoroBreakLabel() const override { return "Pause Pomodoro"; }
  [[nodiscard]] std::string dataSection() const override { return "Données"; }
  [[nodiscard]] std::string systemLanguage() const override { return "Système"; }
  [[nodiscard]] std::string backupLabel() const override { return "Sauvegarder"; }
  [[nodiscard]] std::string restoreLabel() const override { return "Restaurer"; }
  [[nodiscard]] std::string dataDone() const override { return "Terminé"; }
  [[nodiscard]] std::string restartNow() const override { return "Redémarrer maintenant"; }
  [[nodiscard]] std::string dataRestored() const override {
    return "Restauré — redémarrez l'application pour le charger";
  }
  [[nodiscard]] std::string dataError() const override { return "Une erreur est survenue"; }

  [[nodiscard]] std::string goalTitle() const override { return "Objectif atteint 🎉"; }
  [[nodiscard]] std::string goalBody() const override {
    return "Vous avez atteint votre objectif de temps de travail du jour.";
  }
  [[nodiscard]] std::string eyeRestTitle() const override { return "Reposez vos yeux"; }
  [[nodiscard]] std::string eyeRestBody() const override {
    return "Regardez à ~6 m pendant 20 secondes.";
  }
  [[nodiscard]] std::string breakTitle() const override { return "C'est la pause"; }
  [[nodiscard]] std::string breakBody() const override { return "Éloignez-vous et récupérez."; }
  [[nodiscard]] std::string backToWorkTitle() const override { return "Reprise du travail"; }
  [[nodiscard]] std::string backToWorkBody() const override {
    return "Nouvelle session de concentration.";
  }
  [[nodiscard]] std::string weeklyTitle() const override { return "Récap de la semaine"; }
  [[nodiscard]] std::string weeklyBody(const std::string& total, int sessions) const override {
    return "Semaine passée : " + total + " sur " + std::to_string(sessions) + " sessions.";
  }
};

// "en" and "fr" give their sets, whatever the country or script; anything
// else is a programming error.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const std::string& locale);

// The interface language for a stored code ("system", "en", "fr" or anything
// a hand-edited file holds) and the desktop's locale (LANG-style, e.g.
// "fr_CA.UTF-8"): French for a French desktop under "system", otherwise English.
std::string resolveLanguage(const std::string& storedCode, const std::string& desktopLocale);

// The desktop's locale from the environment (LC_ALL, LC_MESSAGES, LANG).
std::string desktopLocale();

}  // namespace vimo
