#include "app/features/break_reminder/presentation/gtk_break_screen.h"

#include <gdkmm/pixbuf.h>
#include <gtest/gtest.h>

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
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    AppTheme::apply(Gdk::Screen::get_default());
  }

  static BreakScreenContent lookAway(bool strict) {
    BreakScreenContent content;
    content.length = std::chrono::seconds(20);
    content.choices = strict ? BreakChoices{} : BreakChoices{true, 2, true};
    content.strict = strict;
    return content;
  }

  // The window's pixels as the X server holds them, once it has drawn.
  static Glib::RefPtr<Gdk::Pixbuf> shot(Gtk::Window& window) {
    for (int i = 0; i < 200 && !window.get_mapped(); ++i) async::pumpMainLoop(5);
    async::pumpMainLoop(60);
    auto gdk = window.get_window();
    return Gdk::Pixbuf::create(gdk, 0, 0, gdk->get_width(), gdk->get_height());
  }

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
  const auto first = shot(window);
  ASSERT_TRUE(first);
  // Dark on the whole, with the light figures of the countdown on it.
  std::int64_t dark = 0;
  std::int64_t light = 0;
  const auto* bytes = first->get_pixels();
  for (int y = 0; y < first->get_height(); ++y) {
    for (int x = 0; x < first->get_width(); ++x) {
      const auto* p = bytes + y * first->get_rowstride() + x * first->get_n_channels();
      const int luminance = (p[0] + p[1] + p[2]) / 3;
      if (luminance < 40) ++dark;
      if (luminance > 200) ++light;
    }
  }
  const auto all = static_cast<std::int64_t>(first->get_width()) * first->get_height();
  EXPECT_GT(dark, all * 8 / 10) << "a dark screen";
  EXPECT_GT(light, 200) << "its words and countdown drawn";
  const std::string before(reinterpret_cast<const char*>(first->get_pixels()),
                           static_cast<std::size_t>(first->get_rowstride()) * first->get_height());
  screen.showLeft(std::chrono::seconds(13));
  const auto later = shot(window);
  const std::string after(reinterpret_cast<const char*>(later->get_pixels()),
                          static_cast<std::size_t>(later->get_rowstride()) * later->get_height());
  EXPECT_NE(before, after) << "the countdown moved on screen";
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
  shot(*strict);
  const auto texts = testing::visibleTexts(*strict);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Skip"), texts.end()) << "no button";
  press(*strict, GDK_KEY_Escape);
  strict->close();
  async::pumpMainLoop(20);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(strict->get_visible()) << "still there";
  screen.hide();

  screen.show(lookAway(false), [this](BreakAnswer answer) { answers.push_back(answer); });
  auto* gentle = screen.windows().front();
  shot(*gentle);
  press(*gentle, GDK_KEY_Escape);
  EXPECT_EQ(answers, std::vector<BreakAnswer>{BreakAnswer::skip});
  screen.hide();
}

}  // namespace
}  // namespace vimo
