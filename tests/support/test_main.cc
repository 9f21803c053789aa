#include <gtest/gtest.h>
#include <gtkmm/main.h>

#include <cstdlib>

// GTK is initialised only where a display exists, so pure logic tests also run
// without one; screen tests skip themselves when `gtkAvailable()` is false.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (std::getenv("DISPLAY") != nullptr && gtk_init_check(&argc, &argv)) {
    Gtk::Main::init_gtkmm_internals();
    setenv("VIMO_TEST_GTK", "1", 1);
  }
  return RUN_ALL_TESTS();
}
