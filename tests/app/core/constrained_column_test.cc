/*
 * Lays out a 200-pixel column holding one button in a wider offscreen window, then checks that the
 * column's content is centred and that the button's ring is not clipped. It needs a display and is
 * skipped without one.
 */
#include "app/core/components/constrained_column.h"

#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/offscreenwindow.h>

#include "app/core/async/run_until_complete.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

TEST(ConstrainedColumnTest, IsCentredAtItsWidthAndLetsChildrenDrawOutsideItsEdge) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  // A child drawing past its own edge, as a focus ring does.
  auto css = Gtk::CssProvider::create();
  css->load_from_data("button.ringed { box-shadow: 0 0 0 4px red; }");
  Gtk::Button button("Back");
  button.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  button.get_style_context()->add_class("ringed");
  button.set_halign(Gtk::ALIGN_START);
  auto* column = constrainedColumn(200);
  column->set_margin_start(16);
  column->set_margin_top(16);
  column->pack_start(button, false, false);
  Gtk::OffscreenWindow window;
  window.set_default_size(400, 100);
  window.add(*column);
  window.show_all();
  // Allocations and clips are settled by the main loop, so they are read only after it has
  // drained.
  async::drainMainLoop();

  const auto allocation = column->get_allocation();
  // In an allocation 384 wide, for instance, the button starts (384 - 200) / 2 = 92 pixels in.
  EXPECT_EQ(button.get_allocation().get_x(),
            allocation.get_x() + (allocation.get_width() - 200) / 2);
  GtkAllocation clip;
  gtk_widget_get_clip(GTK_WIDGET(column->gobj()), &clip);
  GtkAllocation buttonClip;
  gtk_widget_get_clip(GTK_WIDGET(button.gobj()), &buttonClip);
  EXPECT_LE(clip.x, buttonClip.x) << "the ring's left side is cut";
  EXPECT_LE(clip.y, buttonClip.y) << "the ring's top side is cut";
  // Guards the two checks above, which would prove little if the ring did not really reach outside
  // the button.
  EXPECT_LT(buttonClip.y, button.get_allocation().get_y()) << "the child draws past its edge";
  window.remove();
}

}  // namespace
}  // namespace vimo
