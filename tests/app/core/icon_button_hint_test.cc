#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include "app/core/async/run_until_complete.h"
#include "app/core/components/icon_button.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// A top row's button names itself beside it, over the title, rather than in
// GTK's tooltip below it, over the next row's controls; the name stays what
// screen readers say, and the hint goes with the pointer or a click.
TEST(IconButtonHintTest, TheNameShowsBesideTheButtonNotBelowIt) {
  if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
  Gtk::Window window;
  Gtk::Box row(Gtk::ORIENTATION_HORIZONTAL, 0);
  IconButton add(Icon::add, "Ajouter une session");
  add.hintAside();
  row.pack_end(add.widget(), false, false);
  window.add(row);
  window.set_default_size(440, 80);
  window.show_all();
  async::pumpMainLoop(10);
  EXPECT_FALSE(add.button().get_has_tooltip()) << "no tooltip below";
  EXPECT_EQ(add.button().get_accessible()->get_name(), "Ajouter une session");

  GdkEvent* enter = gdk_event_new(GDK_ENTER_NOTIFY);
  enter->crossing.window = GDK_WINDOW(g_object_ref(add.button().get_window()->gobj()));
  gtk_widget_event(add.widget().gobj(), enter);
  gdk_event_free(enter);
  // GTK's own delay before a tooltip, on the real clock: the deadline is long.
  for (int i = 0; i < 300 && !add.hintShown(); ++i) async::pumpMainLoop(1, 10'000);
  ASSERT_TRUE(add.hintShown());
  add.button().clicked();
  EXPECT_FALSE(add.hintShown()) << "gone at the click";
}

}  // namespace
}  // namespace vimo
