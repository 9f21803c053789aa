/*
 * Shows a GtkBreakScreen on a real display and judges it twice over, by the pixels the X server
 * holds and by the texts in its widgets. Each test shows content from lookAway, lets shot turn the
 * main loop until a window is mapped and painted, then moves the countdown or sends a key and
 * checks the answers collected. That wait has to come before a key press, because press needs the
 * window's GdkWindow. Without a display the tests are skipped.
 */
#include "app/features/break_reminder/presentation/gtk_break_screen.h"

#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/core/async/run_until_complete.h"
#include "app/core/theme/app_theme.h"
#include "tests/support/temp_home.h"
#include "tests/support/texts.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

// The break screen as the X server shows it: a mapped window per monitor,
// dark, its countdown drawn and redrawn; the keys and the close button do
// what the rules allow and nothing else.
class GtkBreakScreenTest : public ::testing::Test {
 protected:
  // A skip here returns before the theme is applied and keeps the test body from running. The
  // fixture's members are already built by then.
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    AppTheme::apply(Gdk::Screen::get_default());
  }

  // Strict content offers no choices at all. Otherwise the 2 is the number of postponements left,
  // which the button shows as "Postpone (2 left)".
  static BreakScreenContent lookAway(bool strict) {
    BreakScreenContent content;
    content.length = std::chrono::seconds(20);
    content.choices = strict ? BreakChoices{} : BreakChoices{true, 2, true};
    content.strict = strict;
    return content;
  }

  // The window's pixels as the X server holds them, once `ready` says the
  // frame it waits for is there: a busy, sanitized machine paints late.
  static std::string shot(Gtk::Window& window,
                          const std::function<bool(const std::string&)>& ready) {
    // The GdkWindow read below exists only once the widget is realized, so mapping is awaited
    // first, for at most 200 turns.
    for (int i = 0; i < 200 && !window.get_mapped(); ++i) async::pumpMainLoop(5);
    std::string pixels;
    for (int attempt = 0; attempt < 100; ++attempt) {
      // Frames are drawn from the main loop: without a turn before each grab, every attempt would
      // read the same picture.
      async::pumpMainLoop(10);
      auto gdk = window.get_window();
      const auto image = Gdk::Pixbuf::create(gdk, 0, 0, gdk->get_width(), gdk->get_height());
      if (!image) continue;
      pixels.clear();
      // Luminance only: enough to tell dark from light and one frame from the next.
      const auto* bytes = image->get_pixels();
      // A row may be padded beyond width times channels, so its start is computed from the
      // rowstride.
      for (int y = 0; y < image->get_height(); ++y) {
        for (int x = 0; x < image->get_width(); ++x) {
          const auto* p = bytes + y * image->get_rowstride() + x * image->get_n_channels();
          pixels.push_back(static_cast<char>((p[0] + p[1] + p[2]) / 3));
        }
      }
      // When no frame satisfies ready in 100 attempts, the last one read is returned all the same,
      // and the caller's own checks must fail on it.
      if (ready(pixels)) break;
    }
    return pixels;
  }
  // Values from 40 to 200 count as neither dark nor light. The cast matters where char is signed:
  // a luminance of 220 is stored as -36 and would otherwise pass for dark.
  static std::int64_t countOf(const std::string& pixels, bool light) {
    return std::count_if(pixels.begin(), pixels.end(), [light](char c) {
      const int luminance = static_cast<unsigned char>(c);
      return light ? luminance > 200 : luminance < 40;
    });
  }

  // Hands the key straight to the widget, so the window needs no keyboard focus. The extra
  // reference on the GdkWindow is for gdk_event_free, which releases one.
  static void press(Gtk::Window& window, guint key) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
    event->key.keyval = key;
    gdk_event_set_device(
        event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(GTK_WIDGET(window.gobj()), event);
    gdk_event_free(event);
  }

  GtkBreakScreen screen{englishTexts()};
  std::vector<BreakAnswer> answers;
};

TEST_F(GtkBreakScreenTest, EveryMonitorShowsADarkWindowWhoseCountdownMoves) {
  screen.show(lookAway(false), [this](BreakAnswer answer) { answers.push_back(answer); });
  const auto windows = screen.windows();
  ASSERT_EQ(static_cast<int>(windows.size()), Gdk::Display::get_default()->get_n_monitors());
  auto& window = *windows.front();
  // An early frame may still lack its text, so the wait is for the same 200 light pixels that are
  // asserted below.
  const auto first = shot(window, [](const std::string& p) { return countOf(p, true) > 200; });
  // Dark on the whole, with the light figures of the countdown on it.
  EXPECT_GT(countOf(first, false), static_cast<std::int64_t>(first.size()) * 8 / 10)
      << "a dark screen";
  EXPECT_GT(countOf(first, true), 200) << "its words and countdown drawn";
  // The break lasts 20 seconds, so 13 left must draw other figures than the first frame.
  screen.showLeft(std::chrono::seconds(13));
  const auto later = shot(window, [&first](const std::string& p) { return p != first; });
  EXPECT_TRUE(later != first) << "the countdown moved on screen";
  const auto texts = testing::visibleTexts(window);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Look at something 6 metres away"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Postpone (2 left)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Skip"), texts.end());
  screen.hide();
  EXPECT_TRUE(screen.windows().empty());
}

TEST_F(GtkBreakScreenTest, EscapeAndClosingSkipWhereAllowedAndEndNothingInStrictMode) {
  screen.show(lookAway(true), [this](BreakAnswer answer) { answers.push_back(answer); });
  auto* strict = screen.windows().front();
  // Called only for its waiting; the pixels are dropped.
  shot(*strict, [](const std::string& p) { return countOf(p, true) > 200; });
  const auto texts = testing::visibleTexts(*strict);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Skip"), texts.end()) << "no button";
  press(*strict, GDK_KEY_Escape);
  strict->close();
  // close() merely queues the delete event, so the loop must turn before its effect can be judged.
  async::pumpMainLoop(20);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(strict->get_visible()) << "still there";
  screen.hide();

  screen.show(lookAway(false), [this](BreakAnswer answer) { answers.push_back(answer); });
  auto* gentle = screen.windows().front();
  shot(*gentle, [](const std::string& p) { return countOf(p, true) > 200; });
  press(*gentle, GDK_KEY_Escape);
  // The key is handled before press returns, so no turn of the loop is needed. Comparing the whole
  // list also rules out a second answer.
  EXPECT_EQ(answers, std::vector<BreakAnswer>{BreakAnswer::skip});
  screen.hide();
}

}  // namespace
}  // namespace vimo
