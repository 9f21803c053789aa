/*
 * Builds the settings screen and ties its controls to the controller's observable values. A
 * control reads its value once when built, starts an asynchronous setter when the user acts, and
 * follows later changes through a subscription. Most rows are built once in the constructor, while
 * the reminder section is taken down and built again whenever the mode, the way breaks show or
 * strict mode changes. Raw widget pointers and references are captured widely, so the page's
 * owning containers, the controller and the texts have to outlive the handlers that use them.
 */
#include "app/features/settings/presentation/settings_page.h"

#include <glibmm/main.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/spinbutton.h>
#include <gtkmm/switch.h>

#include <array>

#include "app/core/async/fire_and_forget.h"
#include "app/core/components/icon_button.h"
#include "app/core/components/segmented_choice.h"
#include "app/core/components/settings_tile.h"
#include "app/core/components/view.h"

namespace vimo {
namespace {

// Cuts off the part below a minute, so 90 s reads as 1 minute. The returned function keeps a
// reference to the texts, which must outlive it.
std::function<std::string(Duration)> wholeMinutes(const AppLocalizations& texts) {
  return [&texts](Duration d) {
    return texts.minutesValue(std::chrono::duration_cast<std::chrono::minutes>(d).count());
  };
}

// The idle threshold starts below a minute (10 s): a part of a minute is
// shown in seconds, "10 s", never "0 min".
std::function<std::string(Duration)> idleThresholdText(const AppLocalizations& texts) {
  // Only exact multiples of 60 s go to the minute text: 120 s becomes 2 minutes, while 90 s stays
  // 90 seconds, so nothing is rounded away.
  return [&texts](Duration d) {
    const auto secondsCount = wholeSeconds(d);
    if (secondsCount % 60 != 0) return texts.secondsValue(secondsCount);
    return texts.minutesValue(secondsCount / 60);
  };
}

// A minute's step from 10 s lands on 1 min, not 1 min 10 s: from a minute
// on, the threshold keeps to whole minutes.
Duration onWholeMinutes(Duration d) {
  // Below a minute the value passes through as it is; 70 s is cut to 60 s. No lower bound is
  // applied here: minus a minute from 1 min hands on zero.
  if (d < minutes(1)) return d;
  return std::chrono::duration_cast<std::chrono::minutes>(d);
}

// A minus button, a value text and a plus button for one duration. It keeps no copy of the value:
// a click only asks the setter for a new one, and the text changes when the observable reports it.
// The observable is held by reference and must outlive the stepper.
class Stepper final : public View {
 public:
  // Counts characters, not bytes, since accented letters take more than one byte in UTF-8:
  // "Désactivé" has 9 characters and gives 10, while a word of 3 gives 4 and is raised to the
  // minimum of 7.
  static int valueWidth(const AppLocalizations& texts) {
    const auto off = untrackedWorkText(Duration(0), texts);
    return std::max(7, static_cast<int>(g_utf8_strlen(off.c_str(), -1)) + 1);
  }

  Stepper(const std::string& rowLabel, const AppLocalizations& texts,
          const Observable<Duration>& value, Duration step,
          std::function<std::string(Duration)> format,
          std::function<async::Task<void>(Duration)> setter)
      : _minus(Icon::remove, texts.decrease(rowLabel), 14),
        _plus(Icon::add, texts.increase(rowLabel), 14) {
    // The signs alone say nothing to a screen reader: the tooltips name them.
    // Wide enough for the longest value any stepper shows in this language
    // ("Désactivé"), so every row's buttons stand in the same place.
    _value.set_width_chars(valueWidth(texts));
    _value.get_style_context()->add_class("title-medium");
    _box.pack_start(_minus.widget(), false, false);
    _box.pack_start(_value, false, false);
    _box.pack_start(_plus.widget(), false, false);
    // The value is read at the click, not when the stepper is built, so each step starts from the
    // current setting. No limits are checked here; the result goes to the setter as computed.
    _minus.signal_clicked().connect([&value, step, setter] {
      async::startWithoutWaiting(setter(value.get() - step), "a setting");
    });
    _plus.signal_clicked().connect([&value, step, setter] {
      async::startWithoutWaiting(setter(value.get() + step), "a setting");
    });
    // The first text is set by hand, and the subscription takes over for later changes. It
    // captures this, so a stepper has to stay at one address, which its owners ensure by holding
    // it through a unique_ptr.
    _value.set_text(format(value.get()));
    _subscription = value.subscribe([this, format](Duration d) { _value.set_text(format(d)); });
  }
  Gtk::Widget& widget() override { return _box; }

 private:
  // Declared before the children, so it is destroyed after them.
  Gtk::Box _box{Gtk::ORIENTATION_HORIZONTAL, 6};
  IconButton _minus;
  Gtk::Label _value;
  IconButton _plus;
  // Declared last so that it is destroyed first, before the label its callback writes to.
  Subscription _subscription;
};

// A switch bound to a flag in both directions. Each direction first compares the switch with the
// value and does nothing when they agree, which keeps a change from echoing back and forth between
// them.
class FlagSwitch final : public View {
 public:
  FlagSwitch(const Observable<bool>& value, std::function<async::Task<void>(bool)> setter) {
    _switch.set_valign(Gtk::ALIGN_CENTER);
    _switch.set_active(value.get());
    // This signal also fires when the program sets the switch, not only on a user's click. The
    // comparison with the value tells the two apart: only a state that differs from the setting
    // starts the setter.
    _switch.property_active().signal_changed().connect([this, &value, setter] {
      if (_switch.get_active() != value.get()) {
        async::startWithoutWaiting(setter(_switch.get_active()), "a setting");
      }
    });
    // Brings the switch in line when the flag changes elsewhere, for instance through another part
    // of the program that uses the same controller.
    _subscription = value.subscribe([this](bool on) {
      if (_switch.get_active() != on) _switch.set_active(on);
    });
  }
  Gtk::Widget& widget() override { return _switch; }

 private:
  Gtk::Switch _switch;
  Subscription _subscription;
};

}  // namespace

// The controller is moved into its member first, so the body must use _controller and not the
// emptied parameter. The texts are kept by reference and must live as long as the page. Building
// order matters in the body: rows appear in the order they are packed, and local owners are moved
// into the members only after their last use.
SettingsPage::SettingsPage(
    std::shared_ptr<SettingsController> controller, const AppLocalizations& texts,
    std::function<void()> onBack,
    std::function<std::unique_ptr<View>(const AppLocalizations&)> dataActions,
    std::vector<std::pair<std::string, std::string>> languageNames,
    std::function<std::unique_ptr<View>(const AppLocalizations&)> syncPanel)
    : _controller(std::move(controller)),
      _texts(texts),
      _top(texts.settingsTitle(), texts.back(), std::move(onBack)) {
  _root.get_style_context()->add_class("vimo-root");
  auto& c = *_controller;
  auto* column = screenColumn(560, 12);

  // Language: the current language's name, and a menu of "System" and every
  // language the program has texts for, each in its own name.
  auto language = std::make_unique<Gtk::MenuButton>();
  // The raw pointer stays valid after the unique_ptr is moved into _owned below, since only the
  // ownership moves and not the widget.
  auto* languageButton = language.get();
  auto* menu = Gtk::manage(new Gtk::Menu());
  // "system" has to stay first: showLanguage falls back to the entry at index 0.
  std::vector<std::pair<std::string, std::string>> languages = {{"system", texts.systemLanguage()}};
  languages.insert(languages.end(), languageNames.begin(), languageNames.end());
  for (const auto& [code, name] : languages) {
    auto* item = Gtk::manage(new Gtk::MenuItem(name));
    // The code is copied into the handler by an explicit initializer, since a structured binding
    // cannot be captured by name in C++17 and the loop's reference ends with the loop.
    item->signal_activate().connect([this, code = code] {
      async::startWithoutWaiting(_controller->setLanguage(code), "the language");
    });
    menu->append(*item);
  }
  // The menu is a popup of its own, so its items are made visible here rather than left to the
  // show_all of the page.
  menu->show_all();
  // A menu button hands its menu to screen readers as its child.
  languageButton->set_popup(*menu);
  languageButton->set_direction(Gtk::ARROW_DOWN);
  // Keeps its own copy of the list, as it runs long after the constructor. With "en" and "English"
  // in the list, the code "en" gives "English ▾"; a code that is not listed gives the name of the
  // system entry.
  auto showLanguage = [languageButton, languages](const std::string& code) {
    std::string label = languages[0].second;
    for (const auto& [c2, name] : languages) {
      if (c2 == code) label = name;
    }
    languageButton->set_label(label + " ▾");
  };
  showLanguage(c.language().get());
  // The subscriptions member is declared after the widget containers, so it is destroyed before
  // them and before the widgets its callbacks point to.
  _subscriptions.push_back(c.language().subscribe(showLanguage));

  // The setters below share ownership of the controller instead of capturing the page, so they do
  // not depend on this.
  auto self = _controller;
  auto idle = std::make_unique<Stepper>(
      texts.idlePauseAfter(), texts, c.idleThreshold(), minutes(1), idleThresholdText(texts),
      [self](Duration d) { return self->setIdleThreshold(onWholeMinutes(d)); });
  // Steps count from the stored goal and are not aligned: from 4 h 15 min, plus asks for 4 h 45
  // min.
  auto goal = std::make_unique<Stepper>(
      texts.dailyGoalLabel(), texts, c.dailyGoal(), minutes(30),
      [&texts](Duration d) { return goalText(d, texts); },
      [self](Duration d) { return self->setDailyGoal(d); });
  auto away = std::make_unique<Stepper>(
      texts.askAboutAbsences(), texts, c.awayQuestionAfter(), minutes(5),
      [&texts](Duration d) { return awayQuestionText(d, texts); },
      [self](Duration d) { return self->setAwayQuestionAfter(onWholeMinutes(d)); });
  // Off by default; its first step is the suggested ten minutes.
  auto untracked = std::make_unique<Stepper>(
      texts.remindUntrackedWork(), texts, c.untrackedWorkAfter(), minutes(10),
      [&texts](Duration d) { return untrackedWorkText(d, texts); },
      [self](Duration d) { return self->setUntrackedWorkAfter(d); });
  auto login = std::make_unique<FlagSwitch>(c.autostart(),
                                            [self](bool on) { return self->setAutostart(on); });
  auto tray = std::make_unique<FlagSwitch>(c.closeToTray(),
                                           [self](bool on) { return self->setCloseToTray(on); });
  auto hotkey = std::make_unique<FlagSwitch>(c.globalHotkey(),
                                             [self](bool on) { return self->setGlobalHotkey(on); });
  auto weekly = std::make_unique<FlagSwitch>(c.weeklyReport(),
                                             [self](bool on) { return self->setWeeklyReport(on); });
  // The desktop may confirm (or change) the binding while the page is open.
  auto hotkeyText = [&texts](const std::string& binding) {
    return binding.empty() ? texts.globalShortcut() : texts.globalShortcutNamed(binding);
  };
  const auto hotkeyLabel = hotkeyText(c.globalHotkeyBinding().get());
  // The control is only pointed to. The unique_ptrs above still own the widgets while the rows are
  // built.
  struct Row {
    std::string label;
    Gtk::Widget* control;
  };
  // This list alone sets the order on screen; the order in which the controls were created has no
  // effect.
  const std::vector<Row> rows = {{texts.languageLabel(), languageButton},
                                 {texts.idlePauseAfter(), &idle->widget()},
                                 {texts.askAboutAbsences(), &away->widget()},
                                 {texts.remindUntrackedWork(), &untracked->widget()},
                                 {texts.dailyGoalLabel(), &goal->widget()},
                                 {texts.launchAtLogin(), &login->widget()},
                                 {texts.closeToTray(), &tray->widget()},
                                 {hotkeyLabel, &hotkey->widget()},
                                 {texts.weeklySummaryNotification(), &weekly->widget()}};
  // Filled in by settingsTile for the shortcut row only. The callbacks below use both without a
  // null check, so that row must stay in the list.
  Gtk::Label* hotkeyRowLabel = nullptr;
  Gtk::Label* hotkeyNote = nullptr;
  for (const auto& [label, control] : rows) {
    // The shortcut row is recognized by the address of its control, not by its label, which
    // changes with the binding.
    const bool isHotkey = control == &hotkey->widget();
    auto row = settingsTile(label, *control, isHotkey ? &hotkeyRowLabel : nullptr,
                            isHotkey ? &hotkeyNote : nullptr);
    _rows.pack_start(*row, false, false);
    _owned.push_back(std::move(row));
  }
  // Where no program may take a global shortcut, the switch cannot be used
  // and its row says why, rather than a switch that does nothing. The desktop
  // may answer after the page is shown; until it does, the switch is offered.
  auto showAvailability = [hotkeyNote, control = &hotkey->widget(),
                           why = texts.globalShortcutUnavailable()](std::optional<bool> available) {
    // An optional without a value does not equal false, so "no answer yet" counts as available.
    // Only an explicit false disables the switch.
    const bool unavailable = available == false;
    control->set_sensitive(!unavailable);
    hotkeyNote->set_text(unavailable ? why : "");
    hotkeyNote->set_visible(unavailable);
    // The reason is also set as the accessible description, so a screen reader can give it along
    // with the greyed-out switch, and it is emptied again when the shortcut becomes available.
    if (auto accessible = control->get_accessible()) {
      accessible->set_description(unavailable ? why : "");
    }
  };
  const auto& available = c.globalHotkeyAvailable();
  showAvailability(available.get());
  _subscriptions.push_back(available.subscribe(showAvailability));
  // The visible label and the accessible name of the switch are updated together; otherwise a
  // screen reader would go on naming the former binding.
  _subscriptions.push_back(c.globalHotkeyBinding().subscribe(
      [hotkeyRowLabel, hotkeyText, control = &hotkey->widget()](const std::string& binding) {
        const auto text = hotkeyText(binding);
        hotkeyRowLabel->set_text(text);
        if (auto accessible = control->get_accessible()) accessible->set_name(text);
      }));
  // Moved only now, because the code above still reaches the controls through these local
  // pointers; after the move they are null. The pointers already captured by callbacks stay valid.
  _owned.push_back(std::move(language));
  _controls.push_back(std::move(idle));
  _controls.push_back(std::move(away));
  _controls.push_back(std::move(untracked));
  _controls.push_back(std::move(goal));
  _controls.push_back(std::move(login));
  _controls.push_back(std::move(tray));
  _controls.push_back(std::move(hotkey));
  _controls.push_back(std::move(weekly));

  addHeading(texts.breakReminder());

  // The order must match the labels passed to the choice below, as the index is the only link
  // between them: index 2 is both the pomodoro label and ReminderMode::pomodoro.
  static constexpr std::array<ReminderMode, 4> kModes = {
      ReminderMode::off, ReminderMode::eyeRest, ReminderMode::pomodoro, ReminderMode::breaks};
  auto modes = std::make_unique<SegmentedChoice>(
      texts.breakReminder(),
      std::vector<std::string>{texts.reminderOff(), texts.eyeRestMode(), texts.pomodoroMode(),
                               texts.breaksMode()},
      [self](std::size_t i) {
        async::startWithoutWaiting(self->setReminderMode(kModes.at(i)), "the reminder mode");
      });
  // Turns the mode back into its index in kModes. A mode missing from that list would leave the
  // selection as it was.
  auto showMode = [m = modes.get()](ReminderMode current) {
    for (std::size_t i = 0; i < kModes.size(); ++i) {
      if (kModes.at(i) == current) m->select(i);
    }
  };
  showMode(c.reminderMode().get());
  // The rebuild can run at once here: the mode choice sits in _rows, outside the box that is
  // emptied, so it does not remove itself while its own signal runs.
  _subscriptions.push_back(c.reminderMode().subscribe([this, showMode](ReminderMode m) {
    showMode(m);
    showReminderDetails();
  }));
  // The rules of the break screen show only once it is chosen; strict mode
  // greys out what it overrides.
  _subscriptions.push_back(
      c.breakDisplay().subscribe([this](BreakDisplay) { showReminderDetailsSoon(); }));
  _subscriptions.push_back(c.breakPolicy().subscribe([this](const BreakPolicy& now) {
    // A change of the other rules needs no new rows. Raising the postpones from 3 to 4 leaves
    // strict as it was, so the spin button in use is not replaced under the user's hand.
    if (now.strict != _shownStrict) showReminderDetailsSoon();
  }));
  _rows.pack_start(modes->widget(), false, false);
  _controls.push_back(std::move(modes));
  _rows.pack_start(_reminderDetails, false, false);

  // The heading is added together with the panel, so that no empty section appears when there is
  // nothing to sync.
  if (syncPanel) {
    addHeading(texts.syncSection());
    auto panel = syncPanel(texts);
    _rows.pack_start(panel->widget(), false, false);
    _controls.push_back(std::move(panel));
  }

  addHeading(texts.dataSection());
  if (dataActions) {
    auto panel = dataActions(texts);
    _rows.pack_start(panel->widget(), false, false);
    _controls.push_back(std::move(panel));
  }

  auto* scrolled = scrollingColumn(_scroller, 560, _rows);
  scrolled->set_margin_top(12);
  scrolled->set_margin_bottom(16);
  // The top bar is packed into the root beside the scroller and not inside it, so it stays in
  // place while the rows scroll. Only the scroller takes up the spare height.
  column->pack_start(_top.widget(), false, false);
  _root.pack_start(*column, false, false);
  _root.pack_start(_scroller, true, true);
  _root.show_all();
  // The subscriptions above serve later changes, so the details for the current mode are built
  // here once.
  showReminderDetails();
}

// Appends to _rows at the moment of the call, so it must run before the rows of its section are
// packed. The upper case is made through Glib::ustring, which handles letters beyond ASCII.
void SettingsPage::addHeading(const std::string& text) {
  auto heading = std::make_unique<Gtk::Label>(Glib::ustring(text).uppercase());
  heading->set_xalign(0);
  heading->get_style_context()->add_class("label-small");
  heading->set_margin_top(8);
  _rows.pack_start(*heading, false, false);
  _owned.push_back(std::move(heading));
}

// Rebuilds the whole section from the controller's current values, so it can be called for any
// change without knowing what changed. It destroys the controls it built before, together with
// their subscriptions.
void SettingsPage::showReminderDetails() {
  for (auto& w : _details) _reminderDetails.remove(*w);
  _detailControls.clear();  // first: their widgets sit in the rows
  _details.clear();
  auto self = _controller;
  auto hint = [this](const std::string& text) {
    auto label = std::make_unique<Gtk::Label>(text);
    label->set_xalign(0);
    label->set_line_wrap(true);
    label->get_style_context()->add_class("body-medium");
    _reminderDetails.pack_start(*label, false, false);
    _details.push_back(std::move(label));
  };
  // Builds a stepper and its row and files each with its owner. Without a format the value is
  // shown in whole minutes, which suits only the settings that move by minutes.
  auto stepperRow = [this](const std::string& label, const Observable<Duration>& value,
                           Duration step, std::function<async::Task<void>(Duration)> setter,
                           std::function<std::string(Duration)> format = {}) {
    // The empty default is tested here because calling an empty std::function throws.
    auto stepper = std::make_unique<Stepper>(
        label, _texts, value, step, format ? format : wholeMinutes(_texts), std::move(setter));
    auto row = settingsTile(label, stepper->widget());
    _reminderDetails.pack_start(*row, false, false);
    _detailControls.push_back(std::move(stepper));
    _details.push_back(std::move(row));
  };
  switch (_controller->reminderMode().get()) {
    case ReminderMode::off:
      break;
    case ReminderMode::eyeRest:
      hint(_texts.eyeRestHint());
      stepperRow(_texts.reminderInterval(), _controller->eyeRestInterval(), minutes(1),
                 [self](Duration d) { return self->setEyeRestInterval(d); });
      break;
    case ReminderMode::pomodoro:
      hint(_texts.pomodoroHint());
      stepperRow(_texts.pomodoroWorkLabel(), _controller->pomodoroWork(), minutes(5),
                 [self](Duration d) { return self->setPomodoroWork(d); });
      stepperRow(_texts.pomodoroBreakLabel(), _controller->pomodoroBreak(), minutes(1),
                 [self](Duration d) { return self->setPomodoroBreak(d); });
      {
        auto restarts = std::make_unique<FlagSwitch>(
            _controller->pomodoroAbsenceRestarts(),
            [self](bool on) { return self->setPomodoroAbsenceRestarts(on); });
        auto row = settingsTile(_texts.absenceRestartsFocus(), restarts->widget());
        _reminderDetails.pack_start(*row, false, false);
        _detailControls.push_back(std::move(restarts));
        _details.push_back(std::move(row));
      }
      break;
    case ReminderMode::breaks: {
      hint(_texts.breaksHint());
      // Each stepper changes its own time, the others as they are.
      auto times = [self] {
        return BreakTimes{self->microBreakEvery().get(), self->microBreakLength().get(),
                          self->restBreakEvery().get(), self->restBreakLength().get()};
      };
      stepperRow(_texts.microBreakEvery(), _controller->microBreakEvery(), minutes(1),
                 [self, times](Duration d) {
                   auto changed = times();
                   changed.microEvery = d;
                   return self->setBreakTimes(changed);
                 });
      // This length moves by 10 s, so it needs the format that can show seconds: 50 s reads as
      // seconds, 60 s as 1 minute and 70 s as seconds again. Whole minutes would show 50 s as 0.
      stepperRow(
          _texts.microBreakLength(), _controller->microBreakLength(), seconds(10),
          [self, times](Duration d) {
            auto changed = times();
            changed.microLength = d;
            return self->setBreakTimes(changed);
          },
          idleThresholdText(_texts));
      stepperRow(_texts.restBreakEvery(), _controller->restBreakEvery(), minutes(5),
                 [self, times](Duration d) {
                   auto changed = times();
                   changed.restEvery = d;
                   return self->setBreakTimes(changed);
                 });
      stepperRow(_texts.restBreakLength(), _controller->restBreakLength(), minutes(1),
                 [self, times](Duration d) {
                   auto changed = times();
                   changed.restLength = d;
                   return self->setBreakTimes(changed);
                 });
      break;
    }
  }
  // How a break is shown matters to each mode that reminds, so these rows follow the mode's own
  // rows for all but off.
  if (_controller->reminderMode().get() != ReminderMode::off) showBreakRules();
  // New GTK 3 widgets start hidden, and the page's own show_all does not reach rows that are added
  // later.
  _reminderDetails.show_all();
}

// Dropping a rebuild that is still waiting merges several changes in a row into one rebuild. The
// destructor disconnects it too, since the callback uses the page.
void SettingsPage::showReminderDetailsSoon() {
  _pendingDetails.disconnect();
  _pendingDetails = Glib::signal_idle().connect([this] {
    showReminderDetails();
    // False removes the idle handler after one run; true would rebuild the section again and
    // again.
    return false;
  });
}

// Adds its rows to the details that showReminderDetails has just emptied, and relies on that call
// to clear them next time and to make them visible.
void SettingsPage::showBreakRules() {
  auto self = _controller;
  // Remembers the state the rows are drawn for, which the policy subscription compares against. It
  // is set before the early return below, so it is up to date even when only the display choice is
  // shown.
  _shownStrict = _controller->breakPolicy().get().strict;
  // Takes ownership of the tile only; the caller must keep the control itself alive in _details.
  auto row = [this](const std::string& label, Gtk::Widget& control) {
    auto tile = settingsTile(label, control);
    _reminderDetails.pack_start(*tile, false, false);
    _details.push_back(std::move(tile));
  };
  // The order ties three places together: these values, the two labels below, and the indexes 0
  // and 1 passed to select.
  static constexpr std::array<BreakDisplay, 2> kDisplays = {BreakDisplay::notification,
                                                            BreakDisplay::screen};
  auto displays = std::make_unique<SegmentedChoice>(
      _texts.breakDisplayLabel(),
      std::vector<std::string>{_texts.notificationChoice(), _texts.breakScreenChoice()},
      [self](std::size_t i) {
        async::startWithoutWaiting(self->setBreakDisplay(kDisplays.at(i)), "how breaks show");
      });
  displays->select(_controller->breakDisplay().get() == BreakDisplay::screen ? 1 : 0);
  auto label = std::make_unique<Gtk::Label>(_texts.breakDisplayLabel());
  label->set_xalign(0);
  label->get_style_context()->add_class("body-medium");
  _reminderDetails.pack_start(*label, false, false);
  _details.push_back(std::move(label));
  _reminderDetails.pack_start(displays->widget(), false, false);
  _detailControls.push_back(std::move(displays));
  // The remaining rules concern the break screen alone, so with notifications the section ends
  // here.
  if (_controller->breakDisplay().get() != BreakDisplay::screen) return;

  // A snapshot for the starting state of the controls. The handlers below must not use it, as it
  // grows old once a rule changes.
  const auto policy = _controller->breakPolicy().get();
  auto postpones = std::make_unique<Gtk::SpinButton>(
      Gtk::Adjustment::create(policy.postponesPerDay, 0, BreakPolicy::kMostPostponesPerDay, 1));
  postpones->set_valign(Gtk::ALIGN_CENTER);
  // Strict mode only greys the control out; the stored number stays visible and is not changed.
  postpones->set_sensitive(!policy.strict);
  postpones->get_accessible()->set_name(_texts.postponesPerDay());
  postpones->signal_value_changed().connect([self, spin = postpones.get()] {
    // Takes the current policy and changes a single field, so rules set through the other controls
    // since the rows were built are kept. If nothing differs, no setter is started.
    auto changed = self->breakPolicy().get();
    changed.postponesPerDay = spin->get_value_as_int();
    if (changed != self->breakPolicy().get())
      async::startWithoutWaiting(self->setBreakPolicy(changed), "the break rules");
  });
  row(_texts.postponesPerDay(), *postpones);
  // Adds a switch for one field of the policy; change writes that field. It captures locals by
  // reference, which is fine only because it is called within this method, whereas the signal
  // handler inside copies what it needs.
  auto flag = [&](const std::string& name, bool on, bool sensitive,
                  std::function<void(BreakPolicy&, bool)> change) {
    auto toggle = std::make_unique<Gtk::Switch>();
    toggle->set_valign(Gtk::ALIGN_CENTER);
    toggle->set_active(on);
    toggle->set_sensitive(sensitive);
    toggle->get_accessible()->set_name(name);
    // The handler holds a raw pointer to the switch, whose ownership passes to _details below
    // without moving the widget.
    toggle->property_active().signal_changed().connect([self, change, widget = toggle.get()] {
      auto changed = self->breakPolicy().get();
      change(changed, widget->get_active());
      if (changed != self->breakPolicy().get())
        async::startWithoutWaiting(self->setBreakPolicy(changed), "the break rules");
    });
    row(name, *toggle);
    _details.push_back(std::move(toggle));
  };
  flag(_texts.allowSkipping(), policy.skipAllowed, !policy.strict,
       [](BreakPolicy& p, bool on) { p.skipAllowed = on; });
  // Strict mode's own switch stays usable in either state; greyed out like the others, it could
  // not be turned off again here.
  flag(_texts.strictBreaks(), policy.strict, true, [](BreakPolicy& p, bool on) { p.strict = on; });
  _details.push_back(std::move(postpones));
  auto hint = std::make_unique<Gtk::Label>(_texts.strictBreaksHint());
  hint->set_xalign(0);
  hint->set_line_wrap(true);
  // Limits the width a long text asks for, so that it wraps instead of widening the page.
  hint->set_max_width_chars(60);
  hint->get_style_context()->add_class("label-small");
  _reminderDetails.pack_start(*hint, false, false);
  _details.push_back(std::move(hint));
}

}  // namespace vimo
