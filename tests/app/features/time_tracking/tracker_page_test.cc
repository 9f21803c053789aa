/*
 * Renders the tracker page in an offscreen window over a fake tracking and fake reminders, then
 * reads back its visible texts. The tests set values on the fakes, and read() lets the main loop
 * run before it collects what the page shows. Clicks travel the other way and are recorded by the
 * tracking fake as toggles, answers or assigned targets. build() has to come before any reading,
 * as it creates the page and its window. The last two tests need no page: they check time
 * formatting and the choice of language.
 */
#include "app/features/time_tracking/presentation/tracker_page.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/progressbar.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/utils/format_hms.h"
#include "tests/fakes/fake_tracking_display.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// The setters change the observable values inherited from ReminderDisplay, as the real reminders
// would, and `messages` records the texts the page hands over.
class FakeReminders final : public ReminderDisplay {
 public:
  void setMessages(ReminderMessages m) override { messages = std::move(m); }
  void setCountdown(int seconds) { _eyeRestCountdown.set(seconds); }
  void setPomodoro(PomodoroPhase phase) {
    _mode.set(ReminderMode::pomodoro);
    _phase.set(phase);
  }
  [[nodiscard]] std::optional<Duration> phaseLeft() const override { return left; }
  // A break on the break screen, `seconds` from its end (0: none).
  void setBreakOnScreen(std::int64_t seconds) { _breakSecondsLeft.set(seconds); }
  // A plain field, not an observable: changing it notifies nobody, and the page sees it only when
  // another change makes it call phaseLeft() again.
  std::optional<Duration> left;
  ReminderMessages messages;
};

// Everything a person can read on the page, top to bottom.
void collectTexts(Gtk::Widget& widget, std::vector<std::string>& out) {
  // A hidden widget drops its whole subtree. get_child_visible() is needed as well, because a
  // container such as Gtk::Stack turns that flag off for pages it does not show while
  // get_visible() stays true.
  if (!widget.get_visible() || !widget.get_child_visible()) return;
  // A labelled button counts as one text and is not descended into, otherwise its inner label
  // would be read a second time. A button without a label falls through to the checks below.
  if (auto* button = dynamic_cast<Gtk::Button*>(&widget); button && !button->get_label().empty()) {
    out.push_back(button->get_label());
    return;
  }
  if (auto text = testing::readableText(widget); !text.empty()) {
    out.push_back(text);
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (auto* child : container->get_children()) collectTexts(*child, out);
  }
}

bool anyVisibleProgressBar(Gtk::Widget& widget) {
  if (!widget.get_visible()) return false;
  if (dynamic_cast<Gtk::ProgressBar*>(&widget) != nullptr) return true;
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (auto* child : container->get_children()) {
      if (anyVisibleProgressBar(*child)) return true;
    }
  }
  return false;
}

class TrackerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  }

  // What the "Count as…" menu offers: a name, then the project id and the optional task id that a
  // choice passes to the tracking.
  std::vector<AbsenceTarget> targets = {{"Client", 3, std::nullopt}, {"Client / Meetings", 3, 8}};
  // Binds the page to whatever `tracking` and `reminders` point to at this moment, so a test that
  // replaces a fake must do so before calling it. `texts` must outlive the page's use, since the
  // page holds them.
  std::vector<std::string> build(const AppLocalizations& texts) {
    TrackerPage::Collaborators collaborators;
    collaborators.tracking = tracking;
    collaborators.reminders = reminders;
    collaborators.absenceTargets = [this] { return targets; };
    page = std::make_unique<TrackerPage>(texts, collaborators);
    // An offscreen window gives the widgets a real layout without showing anything on the desktop;
    // the button position tests depend on that layout.
    window = std::make_unique<Gtk::OffscreenWindow>();
    window->add(page->widget());
    window->show_all();
    return read();
  }

  std::vector<std::string> read() {
    async::drainMainLoop();
    std::vector<std::string> texts;
    collectTexts(page->widget(), texts);
    return texts;
  }

  static bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  std::shared_ptr<testing::FakeTrackingDisplay> tracking =
      std::make_shared<testing::FakeTrackingDisplay>();
  std::shared_ptr<FakeReminders> reminders = std::make_shared<FakeReminders>();
  std::unique_ptr<TrackerPage> page;
  std::unique_ptr<Gtk::OffscreenWindow> window;
};

TEST_F(TrackerPageTest, ShowsEachStateAsAPersonReadsIt) {
  const AppLocalizations en = englishTexts();
  auto texts = build(en);
  // Compares the whole list in order, so an unexpected extra text, such as a goal or a pause line,
  // fails here too.
  EXPECT_EQ(texts, (std::vector<std::string>{"Vimo-vimo", "00:00:00", "IDLE", "TODAY", "00:00:00",
                                             "Start tracking"}));
  EXPECT_FALSE(anyVisibleProgressBar(page->widget())) << "no bar without a goal";

  tracking->statusValue.set(TrackingStatus::running);
  tracking->elapsedValue.set(seconds(3725));
  // The page adds the running session to this base: 2 h − 3725 s + 3725 s gives "02:00:00", which
  // is 25% of the 8 h goal. The session alone, 3725 s, reads "01:02:05".
  tracking->todayBaseValue.set(std::chrono::hours(2) - seconds(3725));
  tracking->goalValue.set(std::chrono::hours(8));
  reminders->setCountdown(17);
  texts = read();
  EXPECT_TRUE(has(texts, "01:02:05"));
  EXPECT_TRUE(has(texts, "REC"));
  EXPECT_TRUE(has(texts, "Look away · 17s"));
  EXPECT_TRUE(has(texts, "02:00:00"));
  EXPECT_TRUE(has(texts, "25% of daily goal"));
  EXPECT_TRUE(has(texts, "Stop"));
  EXPECT_TRUE(anyVisibleProgressBar(page->widget()));
  EXPECT_FALSE(has(texts, en.stopFailed()));
  tracking->stopFailedValue.set(true);  // the disk is full: REC alone would be a lie
  EXPECT_TRUE(has(read(), "The session could not be saved. Press Stop to try again."));
  tracking->stopFailedValue.set(false);
  tracking->unprotectedValue.set("cannot replace settings.json: Is a directory");
  EXPECT_TRUE(has(read(),
                  "Sessions are not protected against a crash: cannot replace "
                  "settings.json: Is a directory"));
  tracking->unprotectedValue.set(std::nullopt);

  // A break on the break screen: the session runs on, but says "Break",
  // never REC nor the idle pause's word.
  reminders->setBreakOnScreen(12);
  texts = read();
  EXPECT_TRUE(has(texts, "Break"));
  EXPECT_FALSE(has(texts, "REC"));
  EXPECT_FALSE(has(texts, "PAUSE"));
  reminders->setBreakOnScreen(0);
  EXPECT_TRUE(has(read(), "REC"));

  tracking->statusValue.set(TrackingStatus::paused);
  tracking->idleValue.set(seconds(65));
  reminders->setCountdown(0);
  reminders->setPomodoro(PomodoroPhase::breakTime);
  // With the 3725 s still elapsed the day comes to 36,125 s against a goal of 28,800 s, about
  // 125%, yet the page stops at 100%.
  tracking->todayBaseValue.set(std::chrono::hours(9));
  texts = read();
  EXPECT_TRUE(has(texts, "PAUSE"));
  EXPECT_TRUE(has(texts, "Auto-paused · 00:01:05"));
  EXPECT_TRUE(has(texts, "Break"));
  EXPECT_TRUE(has(texts, "100% of daily goal"));
  // What is left of the phase, moved on by the clock's next second.
  reminders->left = seconds(245);
  tracking->elapsedValue.set(seconds(11));
  EXPECT_TRUE(has(read(), "Break · 4:05"));

  // Hours neither wrap at 24 nor stop at two digits.
  tracking->elapsedValue.set(std::chrono::hours(100) + seconds(1));
  EXPECT_TRUE(has(read(), "100:00:01"));

  tracking->statusValue.set(TrackingStatus::stopped);
  tracking->idleValue.set(Duration(0));
  texts = read();
  EXPECT_FALSE(has(texts, "Auto-paused · 00:01:05"));
  EXPECT_TRUE(has(texts, "Start tracking"));

  // The button asks the tracking; it changes nothing on the page by itself.
  Gtk::Button* start = nullptr;
  testing::visit(page->widget(), [&](Gtk::Widget& w) {
    if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && b->get_label() == "Start tracking")
      start = b;
  });
  ASSERT_NE(start, nullptr);
  start->clicked();
  EXPECT_EQ(tracking->toggles, 1);
  EXPECT_TRUE(has(read(), "Start tracking"));
}

// The pointer rests on Start/Stop while the card changes state around it:
// the button must not move from under it.
TEST_F(TrackerPageTest, TheMainButtonStaysWhereItIsInEveryState) {
  const AppLocalizations en = englishTexts();  // the page holds them
  build(en);
  // Gives the top edge of the Start/Stop button in the page's coordinates, after pending layout
  // work has run. It stays at -1 when there is no such button.
  auto buttonTop = [&] {
    async::drainMainLoop();
    Gtk::Button* button = nullptr;
    testing::visit(page->widget(), [&](Gtk::Widget& w) {
      if (auto* b = dynamic_cast<Gtk::Button*>(&w);
          b && (b->get_label() == "Start tracking" || b->get_label() == "Stop"))
        button = b;
    });
    int x = 0;
    int y = -1;
    if (button) button->translate_coordinates(page->widget(), 0, 0, x, y);
    return y;
  };
  const int stopped = buttonTop();
  // Without this check a missing button would give -1 every time, and the comparisons below would
  // all pass.
  ASSERT_GT(stopped, 0);
  tracking->statusValue.set(TrackingStatus::running);
  EXPECT_EQ(buttonTop(), stopped) << "tracking";
  tracking->statusValue.set(TrackingStatus::paused);
  tracking->idleValue.set(seconds(65));
  EXPECT_EQ(buttonTop(), stopped) << "auto-paused";
  tracking->statusValue.set(TrackingStatus::running);
  reminders->setCountdown(17);
  EXPECT_EQ(buttonTop(), stopped) << "look-away countdown with idle time";
  reminders->setCountdown(0);
  reminders->setPomodoro(PomodoroPhase::work);
  tracking->goalValue.set(std::chrono::hours(8));
  EXPECT_EQ(buttonTop(), stopped) << "Pomodoro focus with a goal";
}

TEST_F(TrackerPageTest, SpeaksFrenchAndHandsFrenchTextsToTheControllers) {
  const AppLocalizations fr = frenchTexts();
  // Here the values are set before the page is built, so this covers the first rendering rather
  // than updates to a page already shown.
  tracking->goalValue.set(std::chrono::hours(8));
  tracking->todayBaseValue.set(std::chrono::hours(2));
  tracking->statusValue.set(TrackingStatus::paused);
  tracking->idleValue.set(seconds(65));
  reminders->setCountdown(17);
  const auto texts = build(fr);
  EXPECT_TRUE(has(texts, "En pause"));
  EXPECT_TRUE(has(texts, "AUJOURD'HUI"));
  EXPECT_TRUE(has(texts, "Regardez au loin · 17s"));
  EXPECT_TRUE(has(texts, "En pause auto · 00:01:05"));
  EXPECT_TRUE(has(texts, "25% de l'objectif"));
  EXPECT_TRUE(has(texts, "Arrêter"));
  tracking->stopFailedValue.set(true);
  EXPECT_TRUE(
      has(read(), "La session n'a pas pu être enregistrée. Appuyez sur Arrêter pour réessayer."));
  // Building the page is enough to hand over its texts: the reminders and the tracking then speak
  // the page's language.
  EXPECT_EQ(reminders->messages.eyeRestTitle, "Reposez vos yeux");
  EXPECT_EQ(tracking->goalTitle, fr.goalTitle());
  EXPECT_EQ(reminders->messages.backToWorkBody, "Nouvelle session de concentration.");
}

TEST_F(TrackerPageTest, AsksAboutAnAbsenceUntilAnsweredInEitherLanguage) {
  struct Case {
    AppLocalizations texts;
    Duration away;
    std::string question, keep, leave;
  };
  // The time away is cut to whole minutes, so 25 min 59 s reads "25 min". From an hour on the
  // minutes take two digits, as in "1 h 05 min", and below a minute the seconds are shown.
  const Case cases[] = {
      {englishTexts(), seconds(25 * 60 + 59), "Welcome back — you were away 25 min",
       "Count as work", "Leave out"},
      {frenchTexts(), std::chrono::hours(1) + seconds(5 * 60), "Bon retour — absence de 1 h 05 min",
       "Compter comme travail", "Ne pas compter"},
      {englishTexts(), seconds(16), "Welcome back — you were away 16 s", "Count as work",
       "Leave out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    // A new fake for each case, made before build(), so that `answers` and `assigned` start empty.
    tracking = std::make_shared<testing::FakeTrackingDisplay>();
    tracking->statusValue.set(TrackingStatus::running);
    build(c.texts);
    // Finds a button by its label without looking at whether it is visible, which is why
    // visibility is checked separately where it matters.
    auto buttonNamed = [&](const std::string& label) {
      Gtk::Button* found = nullptr;
      testing::visit(page->widget(), [&](Gtk::Widget& w) {
        if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && b->get_label() == label) found = b;
      });
      return found;
    };
    auto stopTop = [&] {
      int x = 0;
      int y = -1;
      buttonNamed(c.texts.stop())->translate_coordinates(page->widget(), 0, 0, x, y);
      return y;
    };
    // Measured before the question appears, as the reference for the check that it pushes nothing
    // down. The session is running, so the main button reads Stop.
    const int top = stopTop();
    EXPECT_FALSE(has(read(), c.keep)) << "nothing to ask yet";

    tracking->awayQuestionValue.set(c.away);
    auto texts = read();
    EXPECT_TRUE(has(texts, c.question));
    EXPECT_TRUE(has(texts, c.keep));
    EXPECT_TRUE(has(texts, c.leave));
    EXPECT_EQ(stopTop(), top) << "the main button stays under the pointer";

    buttonNamed(c.keep)->clicked();
    async::drainMainLoop();
    EXPECT_EQ(tracking->answers, std::vector<bool>{true});
    EXPECT_FALSE(has(read(), c.question)) << "answered";

    // "Count as…" lists the projects and tasks; a choice tracks the absence there.
    tracking->awayQuestionValue.set(c.away);
    auto* countAs = buttonNamed(c.texts.countAs());
    ASSERT_NE(countAs, nullptr);
    EXPECT_TRUE(countAs->get_visible());
    countAs->clicked();
    async::drainMainLoop();
    Gtk::MenuItem* meeting = nullptr;
    std::vector<std::string> listed;
    // An open GTK menu lives in a toplevel window of its own, outside the page's tree, so all
    // toplevels are searched.
    for (auto* toplevel : Gtk::Window::list_toplevels()) {
      testing::visit(*toplevel, [&](Gtk::Widget& w) {
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(&w)) {
          listed.push_back(item->get_label());
          if (item->get_label() == "Client / Meetings") meeting = item;
        }
      });
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Client", "Client / Meetings"}));
    ASSERT_NE(meeting, nullptr);
    meeting->activate();
    async::drainMainLoop();
    using Target = std::pair<std::int64_t, std::optional<std::int64_t>>;
    EXPECT_EQ(tracking->assigned, std::vector<Target>{Target(3, 8)});
    EXPECT_FALSE(has(read(), c.question));

    tracking->awayQuestionValue.set(c.away);
    buttonNamed(c.leave)->clicked();
    async::drainMainLoop();
    // Still only two answers: assigning the absence to a target went to `assigned` and added none
    // here.
    EXPECT_EQ(tracking->answers, (std::vector<bool>{true, false}));
    EXPECT_FALSE(has(read(), c.leave));
    // The page and its window go before the next case, so that their menu items cannot turn up in
    // its search through the toplevels.
    page.reset();
    window.reset();
  }
}

TEST(FormatHmsTest, FormatsDurationsAndPercentages) {
  struct Case {
    Duration duration;
    const char* text;
  };
  // Parts of a second are dropped, so 59,999 ms is still "00:00:59".
  for (const auto& c : {Case{Duration(0), "00:00:00"}, Case{seconds(3725), "01:02:05"},
                        Case{std::chrono::hours(90), "90:00:00"},
                        Case{std::chrono::hours(100) + seconds(1), "100:00:01"},
                        Case{milliseconds(59'999), "00:00:59"}}) {
    EXPECT_EQ(formatHms(c.duration), c.text);
  }
  struct Left {
    Duration left;
    const char* text;
  };
  // A countdown rounds up instead: 1,499,001 ms is just over 24:59 and shows "25:00", and a single
  // millisecond shows "0:01". "0:00" therefore means that nothing is left, and negative values are
  // held there. Hours appear only when there are any.
  for (const auto& c :
       {Left{std::chrono::minutes(25), "25:00"}, Left{milliseconds(1'499'001), "25:00"},
        Left{seconds(245), "4:05"}, Left{milliseconds(1), "0:01"}, Left{Duration(0), "0:00"},
        Left{seconds(-3), "0:00"}, Left{std::chrono::hours(1) + seconds(300), "1:05:00"}}) {
    EXPECT_EQ(formatCountdown(c.left), c.text) << c.text;
  }
  // Halves round up: 0.425 is 42.5% and gives 43, while 0.004999 stays just below half a percent
  // and gives 0.
  EXPECT_EQ(roundedPercent(0.425), 43);
  EXPECT_EQ(roundedPercent(0.005), 1);
  EXPECT_EQ(roundedPercent(0.004999), 0);
  EXPECT_EQ(roundedPercent(1.0), 100);
}

TEST(LanguageTest, ChoosesTheInterfaceLanguage) {
  struct Case {
    const char* stored;
    const char* desktop;
    const char* expected;
  };
  // "system" follows the desktop's locale by its language part alone, so "fr_CA.UTF-8" gives "fr".
  // A stored language wins over the desktop, and one without texts gives English even on a French
  // desktop.
  for (const auto& c : {Case{"system", "fr_CA.UTF-8", "fr"}, Case{"system", "fr_FR", "fr"},
                        Case{"system", "de_DE.UTF-8", "en"}, Case{"system", "C", "en"},
                        Case{"fr", "de_DE.UTF-8", "fr"}, Case{"en", "fr_FR.UTF-8", "en"},
                        Case{"de", "fr_FR.UTF-8", "en"}}) {
    EXPECT_EQ(builtTranslations().resolve(c.stored, c.desktop), c.expected)
        << c.stored << " " << c.desktop;
  }
  // lookup() accepts a regional name as well and finds the French texts for "fr_CA".
  EXPECT_EQ(builtTranslations().lookup("fr_CA")->weeklyBody("12:30:00", 14),
            "Semaine passée : 12:30:00 sur 14 sessions.");
  EXPECT_EQ(builtTranslations().lookup("en")->weeklyBody("12:30:00", 14),
            "Last week: 12:30:00 across 14 sessions.");
  // A language without texts speaks English rather than failing.
  EXPECT_EQ(builtTranslations().lookup("de")->localeName(), "en");
  EXPECT_EQ(builtTranslations().languages(), (std::vector<std::string>{"fr", "en"}));
}

}  // namespace
}  // namespace vimo
