/*
 * Puts the window together as a stack of screens above a message bar, and rebuilds it whenever the
 * language changes. The constructor arranges the widgets and then calls setLanguage, which loads
 * the texts and builds the home screen; later switches take the same path from an idle callback.
 * The home screen gets callbacks that open the other screens through open(), which records the
 * builder in _openScreens while the navigator shows its result, so the two must grow and shrink
 * together. Screens refer to the texts and to this object, which is why they are taken down before
 * either changes or goes.
 */
#include "app/main/vimo_vimo_app.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/owning_screen.h"
#include "app/core/components/window_keys.h"
#include "app/core/l10n/language_switch.h"
#include "app/core/platform/app_restarter.h"
#include "app/core/platform/open_folder.h"
#include "app/core/platform/toolkit_language.h"
#include "app/core/platform/update_checker.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/format_hms.h"
#include "app/features/break_reminder/presentation/break_reminder_controller.h"
#include "app/features/data_management/presentation/data_actions.h"
#include "app/features/goals/presentation/weekly_report_controller.h"
#include "app/features/history/presentation/history_page.h"
#include "app/features/projects/presentation/project_board_page.h"
#include "app/features/projects/presentation/tracked_target_title.h"
#include "app/features/settings/presentation/settings_page.h"
#include "app/features/statistics/presentation/stats_page.h"
#include "app/features/sync/presentation/sync_panel.h"
#include "app/features/sync/presentation/tracking_elsewhere_line.h"
#include "app/features/time_tracking/presentation/session_words_field.h"
#include "app/features/time_tracking/presentation/tracker_page.h"
#include "app/features/time_tracking/presentation/untracked_work_reminder.h"

namespace vimo {

VimoVimoApp::VimoVimoApp(AppGraph& graph, std::string languageCode)
    : _graph(graph),
      _languageCode(std::move(languageCode)),
      _translations(graph.platform.localeFolder) {
  // Without a display there is no default screen, and the theme is skipped.
  if (auto screen = Gdk::Screen::get_default()) AppTheme::apply(screen);
  _root.get_style_context()->add_class("vimo-root");
  _screens.set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
  _screens.set_transition_duration(150);
  _root.pack_start(_screens, true, true);
  // No window holds _root yet, so the keys are connected when it is placed in one, and again if it
  // moves to another.
  _root.signal_hierarchy_changed().connect([this](Gtk::Widget*) { listenToWindowKeys(); });
  _messageBox.get_style_context()->add_class("message-bar");
  _messageBox.pack_start(_message, false, false);
  _messageAction.get_style_context()->add_class("primary-dark");
  // Keeps the show_all() calls from revealing the button; only showMessage decides whether it is
  // visible.
  _messageAction.set_no_show_all(true);
  _messageAction.signal_clicked().connect([this] {
    _messageBar.set_reveal_child(false);
    // The timeout empties this function while the bar may still be sliding away, so a click at
    // that moment finds nothing to run.
    if (_runMessageAction) _runMessageAction();
  });
  _messageBox.pack_start(_messageAction, false, false);
  _messageBar.add(_messageBox);
  // Below the screen, not over it: a message laid over the page covered what
  // was at its foot (a day's total, the Backup and Restore buttons). While it
  // shows, the screen above scrolls in the room that is left.
  _messageBox.set_margin_top(8);
  _messageBox.set_margin_bottom(16);
  _messageBar.set_halign(Gtk::ALIGN_CENTER);
  _messageBar.set_transition_type(Gtk::REVEALER_TRANSITION_TYPE_SLIDE_UP);
  _root.pack_start(_messageBar, false, false);
  // _texts is null until this call, so nothing that reads the texts may come before it. No screen
  // is open yet, and the steps that take down and reopen screens find empty lists.
  setLanguage(_languageCode);
  // The settings screen switches the language while it is on screen itself,
  // so the switch happens once its handler has returned.
  _graph.languageSwitch->connect([this](const std::string& code) {
    // Two switches before the loop goes idle leave one callback, with the later code.
    _pendingLanguage.disconnect();
    _pendingLanguage = Glib::signal_idle().connect([this, code] {
      setLanguage(code);
      return false;
    });
  });
  _root.show_all();
}

// Replaces the message that is showing, with its button and its offer. A plain message closes
// after 3000 ms. One with an action closes after offeredFor, whose count is used as milliseconds:
// 10000 gives ten seconds, and 0 sets no timer, so the message stays until its button is pressed
// or another message takes its place.
void VimoVimoApp::showMessage(const std::string& text, std::optional<MessageAction> action) {
  _message.set_text(text);
  _messageAction.set_visible(action.has_value());
  _runMessageAction = action ? action->run : nullptr;
  if (action) _messageAction.set_label(action->label);
  _messageBar.set_reveal_child(true);
  // Comes before the early return below: the timer of an earlier message would otherwise close
  // this one and drop its action.
  _messageTimeout.disconnect();
  if (action && action->offeredFor.count() == 0) return;  // stays until the user acts
  _messageTimeout = Glib::signal_timeout().connect(
      [this] {
        _messageBar.set_reveal_child(false);
        _runMessageAction = nullptr;  // an offer that has gone can no longer be taken
        return false;
      },
      action ? static_cast<unsigned>(action->offeredFor.count()) : 3000U);
}

// Follows _root to the window it is in now. The old connection goes first, so a key press is not
// handled twice after a move. While _root is in no window, the topmost widget is not a
// Gtk::Window, the cast gives null and no keys are heard.
void VimoVimoApp::listenToWindowKeys() {
  _windowKeys.disconnect();
  auto* window = dynamic_cast<Gtk::Window*>(_root.get_toplevel());
  if (window == nullptr) return;
  // Before the window hands the key to the focused control, so the keys work
  // wherever the focus is, and even when nothing has it yet.
  _windowKeys = window->signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        switch (windowKeyCommand(event->keyval, event->state)) {
          case WindowKeyCommand::back:
            // The home screen is not counted in the depth. There the key is not consumed, and goes
            // on to the focused control.
            if (_navigator.depth() == 0) return false;
            close();
            return true;
          case WindowKeyCommand::toggleTracking:
            async::startWithoutWaiting(_graph.tracking->toggle(), "start/stop from the keyboard");
            return true;
          case WindowKeyCommand::none:
            break;
        }
        return false;
      },
      false);
}

// The reminders belong to the graph, which outlives this view, so they give up the break screen
// first. Next go the connections whose callbacks use this object, then the pushed screens, and
// last the home screen.
VimoVimoApp::~VimoVimoApp() {
  if (_graph.reminders) _graph.reminders->setBreakScreen(nullptr);
  _windowKeys.disconnect();
  _messageTimeout.disconnect();
  _pendingLanguage.disconnect();
  _pendingClose.disconnect();
  while (_navigator.depth() > 0) _navigator.pop();
  if (_home) _screens.remove(_home->widget());
}

// The order of the steps matters: assigning _texts destroys the old texts, so every screen is gone
// by then, and the home screen is built before the others are pushed over it. With a history
// opened from the statistics, two builders are kept and run again in that order. A reopened screen
// starts from what its builder captured: a history opened at a given day returns to that day, not
// to one browsed to since.
void VimoVimoApp::setLanguage(std::string languageCode) {
  _languageCode = std::move(languageCode);
  // Every screen is built again in the new language, the open ones included.
  // The screens hold the texts they were built with: they go before the texts.
  auto reopen = std::move(_openScreens);
  // open() adds each builder again below, so the list has to start empty or it would grow with
  // each switch.
  _openScreens.clear();
  while (_navigator.depth() > 0) _navigator.pop();
  if (_home) _screens.remove(_home->widget());
  _home.reset();
  // _languageCode keeps the code that was asked for; the texts and the toolkit follow the resolved
  // one, which may differ.
  const auto shown = _translations.resolve(_languageCode, desktopLocale());
  _texts = _translations.lookup(shown);
  platform::useToolkitLanguage(shown);
  // The break screen is made once, and only when there are reminders. Later switches change its
  // texts in place, so the reminders keep the object they were given.
  if (_breakScreen) {
    _breakScreen->setTexts(*_texts);
  } else if (_graph.reminders) {
    _breakScreen = std::make_shared<GtkBreakScreen>(*_texts);
    _graph.reminders->setBreakScreen(_breakScreen);
  }
  buildHome();
  // The loop walks a local list, so open() can append to _openScreens meanwhile.
  for (auto& build : reopen) open(build);
  _languageChanged.emit();
}

// Keeps the builder rather than the screen: it reads *_texts when it runs, so running it again
// gives the same screen in the new language.
void VimoVimoApp::open(std::function<std::unique_ptr<View>()> build) {
  _openScreens.push_back(build);
  _navigator.push(build);
}

void VimoVimoApp::close() {
  // Called from the screen's own back button: it goes once the click is over.
  _pendingClose.disconnect();
  // A second call before the loop goes idle replaces the first, so both together take away one
  // screen: from depth 2 to 1, not to 0.
  _pendingClose = Glib::signal_idle().connect([this] {
    // The builder goes with its screen; left behind, it would bring the closed screen back at the
    // next language switch.
    if (!_openScreens.empty()) _openScreens.pop_back();
    _navigator.pop();
    return false;
  });
}

void VimoVimoApp::openHistory(std::optional<LocalDateTime> day) {
  open([this, day] {
    auto screen = std::make_unique<OwningScreen>();
    auto controller = screen->own(_graph.makeHistoryController());
    // Chosen before the page is built, so the page starts at this day.
    if (day) controller->showDay(*day);
    screen->show(std::make_unique<HistoryPage>(
        controller, *_texts, [this] { close(); },
        [this](const std::string& message, std::optional<MessageAction> action) {
          showMessage(message, std::move(action));
        }));
    return screen;
  });
}

// Looks up the texts of each language just to ask for its name. The looked-up texts last until the
// end of the statement, long enough for the name to reach the pair.
std::vector<std::pair<std::string, std::string>> VimoVimoApp::languageNames() const {
  std::vector<std::pair<std::string, std::string>> names;
  for (const auto& code : _translations.languages()) {
    names.emplace_back(code, _translations.lookup(code)->languageName());
  }
  return names;
}

// Needs *_texts to be loaded. The callbacks given to the page run later: those that receive texts
// use them, while those that open a screen read *_texts at the time of the press.
void VimoVimoApp::buildHome() {
  if (_home) _screens.remove(_home->widget());
  TrackerPage::Collaborators collaborators;
  collaborators.tracking = _graph.tracking;
  collaborators.reminders = _graph.reminders;
  // Reads the board at each call, so the list is as fresh as the question. An archived project
  // hides its tasks too, even those not archived. A project "Site" with the task "Design" and an
  // archived task "Old" gives "Site" and "Site / Design".
  collaborators.absenceTargets = [board = _graph.board] {
    std::vector<AbsenceTarget> targets;
    for (const auto& project : board->projects().get()) {
      if (!project.id || project.archived) continue;
      targets.push_back({project.name, *project.id, std::nullopt});
      for (const auto& task : board->tasksOf(*project.id)) {
        if (task.id && !task.archived) {
          targets.push_back({project.name + " / " + task.name, *project.id, task.id});
        }
      }
    }
    return targets;
  };
  // The question may come long after this build: it keeps its own texts.
  auto own = std::make_shared<const AppLocalizations>(*_texts);
  _graph.untrackedWork->setMessages(
      {[own](Duration worked) {
         // Whole minutes, cut and not rounded: 12 min 50 s is told as 12.
         return own->workingWithoutTracking(
             own->minutesValue(std::chrono::duration_cast<std::chrono::minutes>(worked).count()));
       },
       own->startTracking(), own->notNow()});
  collaborators.updateChecker = _graph.updateChecker;
  auto weekly = _graph.weeklyReport;
  collaborators.weeklyReport = [weekly](const AppLocalizations& texts) {
    // The builder keeps its own copy of the texts: the language may change meanwhile.
    auto own = std::make_shared<const AppLocalizations>(texts);
    // The title is read from the texts at once; the body is made by the function, when the totals
    // are known.
    async::startWithoutWaiting(weekly->maybeSend(
                                   [own](Duration total, int sessions) {
                                     return own->weeklyBody(formatHms(total), sessions);
                                   },
                                   texts.weeklyTitle()),
                               "the weekly summary");
  };
  collaborators.openProjects = [this] {
    // The outer function runs at the press; this inner one is the builder that open() keeps.
    open([this] {
      return std::make_unique<ProjectBoardPage>(
          _graph.board, *_texts, [this] { close(); },
          [this](const std::string& message, std::optional<MessageAction> action) {
            showMessage(message, std::move(action));
          });
    });
  };
  collaborators.buildTitle = [this](const AppLocalizations& texts) -> std::unique_ptr<View> {
    return std::make_unique<TrackedTargetTitle>(_graph.board, texts);
  };
  collaborators.buildProjectSection =
      [this](const AppLocalizations& texts) -> std::unique_ptr<View> {
    return std::make_unique<ProjectBoardSection>(
        _graph.board, texts,
        [this](const std::string& message, std::optional<MessageAction> action) {
          showMessage(message, std::move(action));
        });
  };
  collaborators.openSettings = [this] {
    open([this] {
      auto screen = std::make_unique<OwningScreen>();
      // The page asks for its data section through a callback, and by then the unique_ptr may have
      // been moved out on return. The plain pointer stays valid because the screen it points to
      // holds the page. Controllers made later are handed to that same screen, and so last as long
      // as it does.
      auto* owner = screen.get();
      screen->show(std::make_unique<SettingsPage>(
          screen->own(_graph.makeSettingsController()), *_texts, [this] { close(); },
          [this, owner](const AppLocalizations& texts) -> std::unique_ptr<View> {
            auto restarter = _graph.restarter;
            return std::make_unique<DataActions>(
                owner->own(_graph.makeDataManagementController()), texts,
                [this](const std::string& m, std::optional<MessageAction> action) {
                  showMessage(m, std::move(action));
                },
                [restarter] { restarter->restart(); }, platform::openFolder);
          },
          languageNames(),
          [this](const AppLocalizations& texts) -> std::unique_ptr<View> {
            return std::make_unique<SyncPanel>(
                _graph.sync, texts, _graph.platform.fileDialogs, *_graph.platform.clock,
                *_graph.platform.timers,
                [this](const std::string& m, std::optional<MessageAction> action) {
                  showMessage(m, std::move(action));
                });
          }));
      return screen;
    });
  };
  collaborators.openStatistics = [this] {
    open([this] {
      auto screen = std::make_unique<OwningScreen>();
      auto stats = screen->own(_graph.makeStatsController());
      auto projects = screen->own(_graph.makeProjectsController());
      auto reports = screen->own(_graph.makeReportController());
      // A day picked here opens the history on top of the statistics, so going back from it
      // returns to them.
      screen->show(std::make_unique<StatsPage>(
          stats, projects, *_texts, [this] { close(); },
          [this](LocalDateTime day) { openHistory(day); }, reports));
      return screen;
    });
  };
  collaborators.openHistory = [this] { openHistory(std::nullopt); };
  collaborators.buildElsewhereLine = [this](const AppLocalizations& texts) {
    return trackingElsewhereLine(*_graph.sync, texts);
  };
  collaborators.buildWordsField = [this](const AppLocalizations& texts) {
    return std::make_unique<SessionWordsField>(
        _graph.tracking, texts, [history = _graph.history](std::string typed) {
          return history->earlierWords(std::move(typed), SessionWordsField::kProposals);
        });
  };
  _home = std::make_unique<TrackerPage>(*_texts, std::move(collaborators));
  _screens.add(_home->widget(), "home");
  _screens.set_visible_child("home");
  // The constructor calls show_all() on the root once; a home screen built at a later switch has
  // to be shown here.
  _home->widget().show_all();
}

}  // namespace vimo
