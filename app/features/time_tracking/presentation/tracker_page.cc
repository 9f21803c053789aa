#include "app/features/time_tracking/presentation/tracker_page.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/constrained_column.h"
#include "app/core/components/damaged_children.h"
#include "app/core/components/glass_panel.h"
#include "app/core/components/label_text.h"
#include "app/core/components/live_text.h"
#include "app/core/components/scroll_pane.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/format_hms.h"

namespace vimo {
namespace {

constexpr int kColumnWidth = 460;

// Each region is one view with the subscriptions it needs; nothing else
// redraws when its values change.
std::unique_ptr<WidgetView<Gtk::Label>> labelRegion(const char* styleClass) {
  auto region = std::make_unique<WidgetView<Gtk::Label>>();
  region->view.get_style_context()->add_class(styleClass);
  region->view.set_halign(Gtk::ALIGN_CENTER);
  return region;
}

std::unique_ptr<View> clockRegion(TrackingDisplay& tracking) {
  auto clock = std::make_unique<WidgetView<LiveText>>("display-large", text_features::displayLarge);
  auto* text = &clock->view;
  auto update = [text, &tracking] {
    text->setText(formatHms(tracking.elapsed().get()),
                  tracking.status().get() != TrackingStatus::stopped);
  };
  update();
  clock->subscriptions.push_back(tracking.elapsed().subscribe([update](Duration) { update(); }));
  clock->subscriptions.push_back(
      tracking.status().subscribe([update](TrackingStatus) { update(); }));
  return clock;
}

class StatusPill final : public View {
 public:
  // `reminders`: whose break on screen the session's status says; none: none.
  StatusPill(TrackingDisplay& tracking, const AppLocalizations& texts,
             const ReminderDisplay* reminders = nullptr)
      : _texts(texts), _reminders(reminders) {
    _box.set_halign(Gtk::ALIGN_CENTER);
    _dot.set_size_request(8, 8);
    _dot.set_valign(Gtk::ALIGN_CENTER);
    _dot.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cr) {
      const auto argb = colorOf(_onBreak ? TrackingStatus::paused : _status);
      cr->set_source_rgba(((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, ((argb >> 24) & 0xFF) / 255.0);
      cr->arc(4, 4, 4, 0, 2 * M_PI);
      cr->fill();
      return true;
    });
    _label.get_style_context()->add_class("label-large");
    _box.pack_start(_dot, false, false);
    _box.pack_start(_label, false, false);
    show(tracking.status().get());
    _subscription = tracking.status().subscribe([this](TrackingStatus s) { show(s); });
    if (_reminders) {
      // Only its start and end change the words, not each of its seconds.
      _breakSubscription = _reminders->breakSecondsLeft().subscribe([this](std::int64_t left) {
        if ((left > 0) != _onBreak) show(_status);
      });
    }
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  static std::uint32_t colorOf(TrackingStatus status) {
    switch (status) {
      case TrackingStatus::running:
        return colors::statusRunning;
      case TrackingStatus::paused:
        return colors::statusPaused;
      case TrackingStatus::stopped:
        break;
    }
    return colors::statusIdle;
  }

  void show(TrackingStatus status) {
    _status = status;
    _onBreak = false;
    auto style = _label.get_style_context();
    for (const char* c : {"status-idle", "status-running", "status-paused"}) style->remove_class(c);
    switch (status) {
      case TrackingStatus::stopped:
        _label.set_text(_texts.statusStopped());
        style->add_class("status-idle");
        break;
      case TrackingStatus::running:
        _onBreak = _reminders && _reminders->breakSecondsLeft().get() > 0;
        // A break is not work, nor the idle pause: it says so.
        _label.set_text(_onBreak ? _texts.statusBreak() : _texts.statusRunning());
        style->add_class(_onBreak ? "status-paused" : "status-running");
        break;
      case TrackingStatus::paused:
        _label.set_text(_texts.statusPaused());
        style->add_class("status-paused");
        break;
    }
    _dot.queue_draw();
  }

  const AppLocalizations& _texts;
  const ReminderDisplay* _reminders;
  bool _onBreak = false;
  Subscription _breakSubscription;
  TrackingStatus _status = TrackingStatus::stopped;
  Gtk::Box _box{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::DrawingArea _dot;
  Gtk::Label _label;
  Subscription _subscription;
};

// The reminder and idle lines keep their line's height while empty (an empty
// line is as tall as a full one), so the Start/Stop button below them stays
// under the pointer whatever the state: hiding them moved it by a line.
// A Pomodoro phase says what is left of it, moved on by the session's clock:
// the phase runs only while a session does, so it costs no timer of its own.
std::unique_ptr<View> reminderRegion(const std::shared_ptr<ReminderDisplay>& reminders,
                                     TrackingDisplay& tracking, const AppLocalizations& texts) {
  // A live line: a Pomodoro phase or the next break counts down every
  // second, and a label re-laid out the whole window at each (17 wake-ups a
  // second instead of 2, bench-app.sh).
  auto line = std::make_unique<WidgetView<LiveText>>("body-medium", text_features::tabular);
  line->view.set_halign(Gtk::ALIGN_CENTER);
  if (!reminders) return line;
  auto* label = &line->view;
  auto update = [label, reminders = reminders.get(), &texts] {
    const int countdown = reminders->eyeRestCountdown().get();
    const bool pomodoro = reminders->mode().get() == ReminderMode::pomodoro;
    const auto phase = reminders->phase().get();
    auto withLeft = [&](std::string name) {
      if (const auto left = reminders->phaseLeft()) name += " · " + formatCountdown(*left);
      return name;
    };
    std::string text;
    if (countdown >= 1) {
      text = texts.lookAway() + " · " + std::to_string(countdown) + "s";
    } else if (pomodoro && phase == PomodoroPhase::work) {
      text = withLeft(texts.pomodoroFocus());
    } else if (pomodoro && phase == PomodoroPhase::breakTime) {
      text = withLeft(texts.pomodoroBreak());
    } else if (reminders->mode().get() == ReminderMode::breaks) {
      text = withLeft(reminders->breakSecondsLeft().get() > 0 ? texts.pomodoroBreak()
                                                              : texts.nextBreak());
    }
    if (label->text() != text) label->setText(text);
  };
  update();
  line->subscriptions.push_back(
      reminders->eyeRestCountdown().subscribe([update](int) { update(); }));
  line->subscriptions.push_back(reminders->mode().subscribe([update](ReminderMode) { update(); }));
  line->subscriptions.push_back(
      reminders->phase().subscribe([update](PomodoroPhase) { update(); }));
  line->subscriptions.push_back(
      reminders->breakSecondsLeft().subscribe([update](std::int64_t) { update(); }));
  line->subscriptions.push_back(tracking.elapsed().subscribe([update](Duration) { update(); }));
  return line;
}

// Said plainly when tracking cannot do what the button promises: a stop that
// cannot store the session (a full disk), or starts refused (another instance
// holds the data, or a restore awaits a restart). REC or "Start tracking"
// alone would be a lie.
std::unique_ptr<View> problemRegion(TrackingDisplay& tracking, const AppLocalizations& texts) {
  auto line = labelRegion("body-medium");
  auto* label = &line->view;
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->get_style_context()->add_class("error-line");
  label->set_no_show_all(true);
  auto update = [label, &tracking, &texts] {
    std::string text;
    if (tracking.stopFailed().get()) {
      text = texts.stopFailed();
    } else if (tracking.refusal().get() == TrackingRefusal::otherInstance) {
      text = texts.otherInstanceTracks();
    } else if (tracking.refusal().get() == TrackingRefusal::restartNeeded) {
      text = texts.dataRestored();
    } else if (tracking.refusal().get() == TrackingRefusal::newerData) {
      text = texts.newerData();
    } else if (tracking.refusal().get() == TrackingRefusal::noDataFolder) {
      text = texts.noDataFolder();
    } else if (const auto& why = tracking.unprotected().get()) {
      text = texts.notProtectedAgainstACrash(*why);
    }
    label->set_text(text);
    label->set_visible(!text.empty());
  };
  update();
  line->subscriptions.push_back(tracking.stopFailed().subscribe([update](bool) { update(); }));
  line->subscriptions.push_back(
      tracking.refusal().subscribe([update](TrackingRefusal) { update(); }));
  line->subscriptions.push_back(
      tracking.unprotected().subscribe([update](const std::optional<std::string>&) { update(); }));
  return line;
}

// Asks, once input is back after a long absence, whether that time was work.
// Below the Start/Stop button, so the button does not move when it shows.
class AwayQuestion final : public View {
 public:
  AwayQuestion(TrackingDisplay& tracking, const AppLocalizations& texts,
               std::function<std::vector<AbsenceTarget>()> targets)
      : _targets(std::move(targets)) {
    _box.get_style_context()->add_class("away-question");
    _box.set_no_show_all(true);
    _text.set_line_wrap(true);
    _text.set_justify(Gtk::JUSTIFY_CENTER);
    _text.get_style_context()->add_class("body-medium");
    _text.get_style_context()->add_class("question");
    _countAsWork.set_label(texts.countAsWork());
    _countAsWork.get_style_context()->add_class("suggested-action");
    _leaveOut.set_label(texts.leaveOut());
    _buttons.set_halign(Gtk::ALIGN_CENTER);
    _buttons.pack_start(_countAsWork, false, false);
    _buttons.pack_start(_leaveOut, false, false);
    // On a line of its own: the three buttons side by side do not fit the
    // card in every language.
    _countAs.set_label(texts.countAs());
    _countAs.set_halign(Gtk::ALIGN_CENTER);
    _countAs.set_relief(Gtk::RELIEF_NONE);
    _box.pack_start(_text, false, false);
    _box.pack_start(_buttons, false, false);
    _box.pack_start(_countAs, false, false);
    // The page's show_all passes this box by (it shows only while asking).
    _text.show();
    _buttons.show_all();
    _countAs.set_no_show_all(true);
    _countAs.signal_clicked().connect([this, &tracking] { _chooseTarget(tracking); });
    auto answer = [&tracking](bool countAsWork) {
      async::startWithoutWaiting(
          [](TrackingDisplay& to, bool keep) -> async::Task<void> {
            // lifetime: the tracking outlives the screens that show it.
            co_await to.answerAbsence(keep);
          }(tracking, countAsWork),
          "answering about an absence");
    };
    _countAsWork.signal_clicked().connect([answer] { answer(true); });
    _leaveOut.signal_clicked().connect([answer] { answer(false); });
    auto update = [this, &tracking, &texts] {
      const auto away = tracking.awayQuestion().get();
      if (away) _text.set_text(texts.welcomeBack(awayText(*away, texts)));
      _countAs.set_visible(away.has_value() && _targets && !_targets().empty());
      _box.set_visible(away.has_value());
    };
    update();
    _subscription =
        tracking.awayQuestion().subscribe([update](const std::optional<Duration>&) { update(); });
  }
  Gtk::Widget& widget() override { return _box; }

  // Whole minutes, as a person says how long they were gone; seconds below
  // the first minute (a question asked that early was set so).
  static std::string awayText(Duration away, const AppLocalizations& texts) {
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(away).count();
    if (minutes == 0) {
      return texts.secondsValue(std::chrono::duration_cast<std::chrono::seconds>(away).count());
    }
    return minutes < 60 ? texts.minutesValue(minutes)
                        : texts.hoursAndMinutes(minutes / 60, minutes % 60);
  }

 private:
  // The projects and tasks, read when asked (they change on the board).
  void _chooseTarget(TrackingDisplay& tracking) {
    for (auto* item : _menu.get_children()) _menu.remove(*item);
    _items.clear();
    for (const auto& target : _targets()) {
      auto item = std::make_unique<Gtk::MenuItem>(target.label);
      item->signal_activate().connect([&tracking, target] {
        async::startWithoutWaiting(
            [](TrackingDisplay& to, std::int64_t project,
               std::optional<std::int64_t> task) -> async::Task<void> {
              // lifetime: the tracking outlives the screens that show it.
              co_await to.assignAbsence(project, task);
            }(tracking, target.projectId, target.taskId),
            "tracking an absence to another target");
      });
      _menu.append(*item);
      _items.push_back(std::move(item));
    }
    _menu.show_all();
    _menu.popup_at_widget(&_countAs, Gdk::GRAVITY_SOUTH, Gdk::GRAVITY_NORTH, nullptr);
  }

  std::function<std::vector<AbsenceTarget>()> _targets;
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label _text;
  Gtk::Box _buttons{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button _countAsWork;
  Gtk::Button _leaveOut;
  Gtk::Button _countAs;
  Gtk::Menu _menu;
  std::vector<std::unique_ptr<Gtk::MenuItem>> _items;
  Subscription _subscription;
};

class TodayTotal final : public View {
 public:
  TodayTotal(TrackingDisplay& tracking, const AppLocalizations& texts) {
    drawOnlyDamagedChildren(_box);
    auto upper = Glib::ustring(texts.today()).uppercase();
    _caption.set_text(upper);
    _caption.get_style_context()->add_class("label-small");
    _box.pack_start(_caption, false, false);
    _box.pack_start(_value, false, false);
    auto update = [this, &tracking] {
      _value.setText(formatHms(tracking.todayTotal()),
                     tracking.status().get() == TrackingStatus::running);
    };
    update();
    _subscriptions.push_back(tracking.todayBase().subscribe([update](Duration) { update(); }));
    _subscriptions.push_back(tracking.elapsed().subscribe([update](Duration) { update(); }));
    _subscriptions.push_back(tracking.status().subscribe([update](TrackingStatus) { update(); }));
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label _caption;
  LiveText _value{"title-medium", text_features::tabular};
  std::vector<Subscription> _subscriptions;
};

std::unique_ptr<View> idleRegion(TrackingDisplay& tracking, const AppLocalizations& texts) {
  auto line = std::make_unique<WidgetView<LiveText>>("idle-line");
  auto* text = &line->view;
  text->get_style_context()->add_class("body-medium");
  auto update = [text, &texts, &tracking] {
    const auto idle = tracking.idle().get();
    text->setText(idle == Duration(0) ? "" : texts.autoPaused() + " · " + formatHms(idle),
                  tracking.status().get() == TrackingStatus::paused);
  };
  update();
  line->subscriptions.push_back(tracking.idle().subscribe([update](Duration) { update(); }));
  line->subscriptions.push_back(
      tracking.status().subscribe([update](TrackingStatus) { update(); }));
  return line;
}

class GoalProgress final : public View {
 public:
  GoalProgress(TrackingDisplay& tracking, const AppLocalizations& texts) {
    _box.set_size_request(-1, 28);  // the gap stays when there is no goal
    _percent.get_style_context()->add_class("body-medium");
    _box.pack_start(_bar, false, false);
    _box.pack_start(_percent, false, false);
    _bar.set_no_show_all(true);
    _percent.set_no_show_all(true);
    // Called every second while tracking: the widgets are touched only when
    // what they show changes.
    auto update = [this, &tracking, &texts] {
      const bool hasGoal = tracking.goal().get() != Duration(0);
      if (hasGoal != _bar.get_visible()) {
        _bar.set_visible(hasGoal);
        _percent.set_visible(hasGoal);
      }
      // In steps of a thousandth (under a pixel for any bar this page can
      // have), so it is redrawn about every half minute at a goal of hours
      // rather than every second.
      const double progress = tracking.goalProgress();
      const double shown = std::round(progress * 1000.0) / 1000.0;
      if (shown != _bar.get_fraction()) _bar.set_fraction(shown);
      if (const int percent = roundedPercent(progress); percent != _shownPercent) {
        _shownPercent = percent;
        setLabelText(_percent, std::to_string(percent) + "% " + texts.ofDailyGoal());
      }
    };
    update();
    _subscriptions.push_back(tracking.goal().subscribe([update](Duration) { update(); }));
    _subscriptions.push_back(tracking.todayBase().subscribe([update](Duration) { update(); }));
    _subscriptions.push_back(tracking.elapsed().subscribe([update](Duration) { update(); }));
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::ProgressBar _bar;
  Gtk::Label _percent;
  std::optional<int> _shownPercent;
  std::vector<Subscription> _subscriptions;
};

class PrimaryButton final : public View {
 public:
  PrimaryButton(std::shared_ptr<TrackingDisplay> tracking, const AppLocalizations& texts)
      : _texts(texts) {
    _button.set_hexpand(true);
    _button.set_tooltip_text(texts.startStopShortcutHint());
    show(tracking->status().get());
    _subscription = tracking->status().subscribe([this](TrackingStatus s) { show(s); });
    _button.signal_clicked().connect(
        [tracking] { async::startWithoutWaiting(tracking->toggle(), "start/stop"); });
  }
  Gtk::Widget& widget() override { return _button; }

 private:
  void show(TrackingStatus status) {
    const bool stopped = status == TrackingStatus::stopped;
    _button.set_label(stopped ? _texts.startTracking() : _texts.stop());
    auto style = _button.get_style_context();
    style->remove_class(stopped ? "primary-dark" : "primary-light");
    style->add_class(stopped ? "primary-light" : "primary-dark");
  }

  const AppLocalizations& _texts;
  Gtk::Button _button;
  Subscription _subscription;
};

}  // namespace

TrackerPage::TrackerPage(const AppLocalizations& texts, Collaborators collaborators)
    : _collaborators(std::move(collaborators)),
      _projects(Icon::board, texts.projectsTooltip()),
      _settings(Icon::sliders, texts.settingsTooltip()),
      _statistics(Icon::barChart, texts.statisticsTooltip()),
      _history(Icon::history, texts.historyTitle()) {
  auto& tracking = *_collaborators.tracking;
  // The controllers always hold the texts of the language on screen.
  tracking.setGoalMessages(texts.goalTitle(), texts.goalBody());
  // A copy: the question may be asked after this page and its texts are gone.
  tracking.setAwayMessages({[copy = std::make_shared<AppLocalizations>(texts)](Duration away) {
                              return copy->welcomeBack(AwayQuestion::awayText(away, *copy));
                            },
                            texts.countAsWork(), texts.leaveOut()});
  if (_collaborators.reminders) {
    _collaborators.reminders->setMessages({texts.eyeRestTitle(), texts.eyeRestBody(),
                                           texts.breakTitle(), texts.breakBody(),
                                           texts.backToWorkTitle(), texts.backToWorkBody(),
                                           texts.microBreakTitle(), texts.restBreakTitle()});
  }
  if (_collaborators.weeklyReport) _collaborators.weeklyReport(texts);

  // The page's box paints the ambient backdrop under its own children. A
  // full-size widget of its own behind them (in an overlay) would add windows
  // that GTK exposes one by one at every redraw of the clock.
  // When only the clocks changed, the card hides all that is to be drawn:
  // the backdrop under it is not painted only to be covered.
  _layers.signal_style_updated().connect([this] { _backdropPalette.reset(); });
  _layers.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>& cr) {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        cr->get_clip_extents(x1, y1, x2, y2);
        if (_card.hides(_layers, x1, y1, x2, y2)) return false;
        paintBackdrop(cr);
        return false;
      },
      false);

  _topBar.set_spacing(8);
  _topBar.set_halign(Gtk::ALIGN_END);
  _topBar.set_margin_top(16);
  _topBar.set_margin_end(16);
  for (auto* button : {&_projects, &_settings, &_statistics, &_history})
    _topBar.pack_start(button->widget(), false, false);
  _projects.signal_clicked().connect([this] {
    if (_collaborators.openProjects) _collaborators.openProjects();
  });
  _settings.signal_clicked().connect([this] {
    if (_collaborators.openSettings) _collaborators.openSettings();
  });
  _statistics.signal_clicked().connect([this] {
    if (_collaborators.openStatistics) _collaborators.openStatistics();
  });
  _history.signal_clicked().connect([this] {
    if (_collaborators.openHistory) _collaborators.openHistory();
  });

  _cardContent.set_spacing(14);
  drawOnlyDamagedChildren(_cardContent);
  if (_collaborators.buildTitle) {
    _regions.push_back(_collaborators.buildTitle(texts));
  } else {
    auto title = std::make_unique<WidgetView<Gtk::Label>>(texts.cardTitle());
    title->view.get_style_context()->add_class("headline-medium");
    _regions.push_back(std::move(title));
  }
  _regions.push_back(clockRegion(tracking));
  _regions.push_back(std::make_unique<StatusPill>(tracking, texts, _collaborators.reminders.get()));
  if (_collaborators.buildWordsField) _regions.push_back(_collaborators.buildWordsField(texts));
  if (_collaborators.buildElsewhereLine)
    _regions.push_back(_collaborators.buildElsewhereLine(texts));
  _regions.push_back(problemRegion(tracking, texts));
  _regions.push_back(reminderRegion(_collaborators.reminders, tracking, texts));
  _regions.push_back(std::make_unique<TodayTotal>(tracking, texts));
  _regions.push_back(idleRegion(tracking, texts));
  _regions.push_back(std::make_unique<GoalProgress>(tracking, texts));
  _regions.push_back(std::make_unique<PrimaryButton>(_collaborators.tracking, texts));
  _regions.push_back(
      std::make_unique<AwayQuestion>(tracking, texts, _collaborators.absenceTargets));
  for (auto& region : _regions) _cardContent.pack_start(region->widget(), false, false);
  _card.add(_cardContent);

  auto* column = constrainedColumn(kColumnWidth);
  column->set_spacing(20);
  drawOnlyDamagedChildren(*column);
  column->set_margin_top(8);
  column->set_margin_bottom(24);
  column->set_margin_start(20);
  column->set_margin_end(20);
  column->pack_start(_card.widget(), false, false);
  if (_collaborators.buildProjectSection) {
    _projectSection = _collaborators.buildProjectSection(texts);
    column->pack_start(_projectSection->widget(), false, false);
  }
  _scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  _scroller.add(*scrollPane(*column));
  _scroller.set_vexpand(true);

  _layers.pack_start(_topBar, false, false);
  _layers.pack_start(_scroller, true, true);
  _layers.show_all();

  // After the first frame has been drawn, once per build.
  _firstFrame = _layers.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        _firstFrame.disconnect();
        // For the start-up benchmark: when the first frame is drawn, in epoch microseconds.
        if (std::getenv("VIMO_TRACE_STARTUP") != nullptr) {
          g_printerr("vimo: first frame at %lld\n",
                     static_cast<long long>(SystemClock().now().microsecondsSinceEpoch()));
        }
        if (auto checker = _collaborators.updateChecker) {
          Glib::signal_idle().connect_once(
              [checker] { async::startWithoutWaiting(checker->check(), "update check"); });
        }
        return false;
      },
      false);
}

TrackerPage::~TrackerPage() { _firstFrame.disconnect(); }

void TrackerPage::paintBackdrop(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!_backdropPalette) _backdropPalette = AmbientBackground::paletteOf(_layers);
  AmbientBackground::paint(cr, _layers.get_allocated_width(), _layers.get_allocated_height(),
                           *_backdropPalette);
}

}  // namespace vimo
