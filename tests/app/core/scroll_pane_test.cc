/*
 * Puts a fixed-size box into a scroll pane inside a real scrolled window and compares the sizes
 * and positions GTK gives them. The 400 high content exceeds the 150 high window, so there is
 * something to scroll, and the 300 wide window exceeds the content's 120, so stretching shows.
 */
#include "app/core/components/scroll_pane.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/offscreenwindow.h>
#include <gtkmm/scrolledwindow.h>

#include "app/core/async/run_until_complete.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(ScrollPaneTest, ItsChildSpansTheWidthScrollsAndKeepsTheWindowFromGettingNarrower) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  Gtk::Box content(Gtk::ORIENTATION_VERTICAL);
  content.set_size_request(120, 400);
  Gtk::ScrolledWindow scroller;
  // Without horizontal scrolling the scroller has to ask for its child's minimum width, which is
  // what the last check relies on.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* pane = scrollPane(content);
  scroller.add(*pane);
  Gtk::OffscreenWindow window;
  window.set_default_size(300, 150);
  window.add(scroller);
  window.show_all();
  async::drainMainLoop();

  EXPECT_EQ(content.get_allocation().get_width(), pane->get_allocation().get_width());
  EXPECT_EQ(content.get_allocation().get_height(), 400);
  auto adjustment = scroller.get_vadjustment();
  EXPECT_EQ(adjustment->get_upper(), 400);
  EXPECT_EQ(adjustment->get_page_size(), pane->get_allocation().get_height());
  adjustment->set_value(100);
  async::drainMainLoop();
  int x = 0;
  int y = 0;
  // Scrolling moves the inner window up, so a scroll value of 100 appears as a y of -100.
  pane->get_bin_window()->get_position(x, y);
  EXPECT_EQ(y, -100) << "what the pane shows did not move with the scroll bar";

  int minimum = 0;
  int natural = 0;
  scroller.get_preferred_width(minimum, natural);
  EXPECT_GE(minimum, 120);
  window.remove();
}

}  // namespace
}  // namespace vimo
