#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/core/components/glass_panel.h"
#include "app/core/components/icon_button.h"
#include "app/core/components/live_text.h"
#include "app/core/components/view.h"
#include "app/core/l10n/app_localizations.h"
#include "app/core/platform/update_checker.h"
#include "app/features/break_reminder/domain/reminder_display.h"
#include "app/features/time_tracking/presentation/tracking_controller.h"

namespace vimo {

// The home screen: the session's clock, state, reminder line, today's total,
// idle time and goal progress, the start/stop button, and the projects below.
// It holds no state: each region observes the values it shows and redraws alone.
// A project, or one of its tasks, as a choice in a list.
struct AbsenceTarget {
  std::string label;
  std::int64_t projectId = 0;
  std::optional<std::int64_t> taskId;
};

class TrackerPage final : public View {
 public:
  struct Collaborators {
    std::shared_ptr<TrackingDisplay> tracking;
    std::shared_ptr<ReminderDisplay> reminders;    // absent until reminders exist
    std::shared_ptr<UpdateChecker> updateChecker;  // called once the first frame is drawn
    // Sends last week's summary when due, with this build's texts.
    std::function<void(const AppLocalizations&)> weeklyReport;
    std::function<void()> openProjects;
    std::function<void()> openSettings;
    std::function<void()> openStatistics;
    std::function<void()> openHistory;
    // Built below the card, in the page's language (the projects section).
    std::function<std::unique_ptr<View>(const AppLocalizations&)> buildProjectSection;
    // The card's title, in the page's language: what runs; absent, the
    // program's name.
    std::function<std::unique_ptr<View>(const AppLocalizations&)> buildTitle;
    // Built under the status, in the page's language: what other devices
    // track now (sync); absent, nothing is shown.
    std::function<std::unique_ptr<View>(const AppLocalizations&)> buildElsewhereLine;
    // Built under the status, in the page's language: what the running
    // session is for (its note and tags); absent, nothing is shown.
    std::function<std::unique_ptr<View>(const AppLocalizations&)> buildWordsField;
    // Where an absence may be tracked instead ("Count as…"): each project
    // and its tasks, as the board lists them; absent or empty, not offered.
    std::function<std::vector<AbsenceTarget>()> absenceTargets;
  };

  TrackerPage(const AppLocalizations& texts, Collaborators collaborators);
  ~TrackerPage() override;
  Gtk::Widget& widget() override { return _layers; }

 private:
  // The ambient backdrop, in the page's coordinates, under the page's children.
  void paintBackdrop(const Cairo::RefPtr<Cairo::Context>& cr);
  // Read at the first paint after each change of style (a theme switch).
  std::optional<AmbientBackground::Palette> _backdropPalette;

  Collaborators _collaborators;
  Gtk::Box _layers{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _topBar{Gtk::ORIENTATION_HORIZONTAL};
  IconButton _projects;
  IconButton _settings;
  IconButton _statistics;
  IconButton _history;
  Gtk::ScrolledWindow _scroller;
  GlassPanel _card{28, 24};
  Gtk::Box _cardContent{Gtk::ORIENTATION_VERTICAL};
  std::vector<std::unique_ptr<View>> _regions;
  std::unique_ptr<View> _projectSection;
  sigc::connection _firstFrame;
};

}  // namespace vimo
