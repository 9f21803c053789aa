/*
 * Tests a text widget made for values that change every second: its width, its painting and what a
 * screen reader is told. The fixture puts a large clock and an ordinary line into an offscreen
 * window, so painted pixels can be read back and compared. The second argument of setText marks a
 * value as running, which shortens the accessible name to minutes while the shown text keeps its
 * seconds. Texts set without it are read out in full.
 */
#include "app/core/components/live_text.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/offscreenwindow.h>

#include <string>

#include "app/core/async/run_until_complete.h"
#include "app/core/theme/app_theme.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_tree.h"

namespace vimo {
namespace {

class LiveTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    // The styles must be in place before anything is measured, since fonts decide the widths.
    AppTheme::apply(Gdk::Screen::get_default());
    box.pack_start(clock, false, false);
    box.pack_start(line, false, false);
    window.add(box);
    window.show_all();
  }

  // Changes the widget's text as a side effect and returns the natural width, the one it asks for
  // when space is not short.
  static int widthOf(LiveText& text, const std::string& value) {
    text.setText(value);
    int minimum = 0;
    int natural = 0;
    text.get_preferred_width(minimum, natural);
    return natural;
  }

  std::string pixels() {
    async::pumpMainLoop(30);  // lets the frame clock lay out and paint
    auto image = window.get_pixbuf();
    return {reinterpret_cast<const char*>(image->get_pixels()),
            static_cast<std::size_t>(image->get_rowstride()) * image->get_height()};
  }

  Gtk::OffscreenWindow window;
  Gtk::Box box{Gtk::ORIENTATION_VERTICAL};
  LiveText clock{"display-large", text_features::displayLarge};
  LiveText line{"body-medium"};
};

TEST_F(LiveTextTest, AClockKeepsItsWidthFromSecondToSecondAndGrowsPast99Hours) {
  const int first = widthOf(clock, "00:00:09");
  // Rules out an unmeasured clock, for which the equal widths below would prove nothing.
  EXPECT_GT(first, 100);
  EXPECT_EQ(widthOf(clock, "00:00:10"), first) << "tabular figures";
  EXPECT_EQ(widthOf(clock, "11:11:11"), first);
  EXPECT_GT(widthOf(clock, "100:00:00"), first);
  // Other texts are measured as one shaped line.
  const int shortLine = widthOf(line, "Auto-paused · 00:00:05");
  EXPECT_GT(widthOf(line, "Auto-paused · 00:00:05 and more"), shortLine);
}

TEST_F(LiveTextTest, EachNewTextIsRedrawnAndReadAsALabel) {
  clock.setText("00:00:01");
  const auto before = pixels();
  clock.setText("00:00:02");
  // Compared inside EXPECT_TRUE so that a failure does not print two whole images as text.
  EXPECT_TRUE(pixels() != before) << "the new second reached the screen";
  EXPECT_EQ(testing::readableText(clock), "00:00:02");
  clock.setText("00:00:01");
  EXPECT_TRUE(pixels() == before) << "the same text draws the same pixels";
  // Only the changed characters are redrawn: what is left on screen must be
  // what a full redraw of the same text gives, for one or several changes.
  for (const char* text :
       {"00:00:02", "00:00:09", "00:00:10", "00:09:59", "00:10:00", "01:00:00"}) {
    clock.setText(text);
    const auto partly = pixels();
    // Marks the whole window for repainting with the text unchanged; leftovers of an earlier
    // partial redraw would make the two images differ.
    window.queue_draw();
    EXPECT_TRUE(pixels() == partly) << text;
  }
}

TEST_F(LiveTextTest, AScreenReaderHearsARunningClockOnceAMinuteAndOtherTextsAsShown) {
  int announcements = 0;
  // Set before the handler is connected, so the first name is not counted as a change.
  clock.setText("00:00:00", true);
  auto accessible = clock.get_accessible();
  auto counting = accessible->connect_property_changed_with_return(
      "accessible-name", [&announcements] { ++announcements; });
  // The range passes 60 and 120 seconds, so the name goes from 00:00 to 00:01 and then 00:02: two
  // changes for 125 texts.
  for (int second = 1; second <= 125; ++second) {
    char text[16];
    std::snprintf(text, sizeof text, "00:%02d:%02d", second / 60, second % 60);
    clock.setText(text, true);
  }
  // The handler refers to a local counter, and the name changes further down are not meant to be
  // counted.
  counting.disconnect();
  EXPECT_EQ(announcements, 2) << "one name change per new minute, none per second";
  EXPECT_EQ(accessible->get_name(), "00:02");
  EXPECT_EQ(testing::readableText(clock), "00:02:05");
  line.setText("Auto-paused · 00:03:10", true);
  EXPECT_EQ(line.get_accessible()->get_name(), "Auto-paused · 00:03");
  line.setText("No projects yet");
  EXPECT_EQ(line.get_accessible()->get_name(), "No projects yet");
  clock.setText("100:00:00", true);
  EXPECT_EQ(accessible->get_name(), "100:00");
  // Figures that stand still are read exactly as shown: a stopped clock,
  // today's total while stopped, a stored session's idle time.
  clock.setText("100:00:00");
  // The shown text is the same as before, so the end of running must by itself refresh the name
  // from 100:00.
  EXPECT_EQ(accessible->get_name(), "100:00:00") << "the same text, no longer running";
  for (const char* still : {"01:30:00", "Total: 01:30:00", "Active 00:10:00 · idle 00:02:00"}) {
    line.setText(still);
    EXPECT_EQ(line.get_accessible()->get_name(), still);
  }
}

}  // namespace
}  // namespace vimo
