/*
 * Checks that the view hosting the application library runs its entry point once, and that
 * services handed to the view are found by type. The first test uses a small library that counts
 * its own runs and asks it for the count.
 */
#include "vimo/engine/engine_view.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/core/async/run_until_complete.h"
#include "tests/support/test_paths.h"

namespace vimo {
namespace {

TEST(EngineViewTest, RunsTheApplicationOnceHoweverOftenItIsRealized) {
  // Set to anything, even an empty value, the variable lets the test run.
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  engine::EngineProject project(vimo::testing::countingAppLibrary(), "/nonexistent");
  auto* view = Gtk::manage(new engine::EngineView(project));
  Gtk::Window window;
  window.add(*view);
  window.show_all();
  async::pumpMainLoop(20);
  // Moved to another window: unrealized, then realized again there.
  Gtk::Window other;
  auto* held = view;
  // Removing the view drops the window's reference, which could be the last one to a managed
  // widget. The extra reference keeps it alive until the other window holds its own.
  held->reference();
  window.remove();
  other.add(*held);
  held->unreference();
  other.show_all();
  async::pumpMainLoop(20);

  // RTLD_NOLOAD only finds a library that is already loaded, so this proves that the view loaded
  // it and reads the counter of that same copy. It still adds a reference, which dlclose gives
  // back.
  void* app = dlopen(vimo::testing::countingAppLibrary().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(app, nullptr) << "the view loaded the application library";
  void* runs = dlsym(app, "counting_app_runs");
  ASSERT_NE(runs, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)()>(runs)(), 1);
  dlclose(app);
}

// The host's services are found by their type: another type finds nothing,
// never a reinterpreted object.
TEST(EngineViewTest, ServicesAreFoundOnlyAsTheTypeTheyWereProvidedAs) {
  if (std::getenv("VIMO_TEST_GTK") == nullptr) GTEST_SKIP() << "needs a display";
  struct Services {
    int answer = 42;
  };
  struct Other {
    double value = 0;
  };
  engine::EngineView view(
      engine::EngineProject(vimo::testing::countingAppLibrary(), "/nonexistent"));
  EXPECT_EQ(view.services<Services>(), nullptr) << "none provided yet";
  auto provided = std::make_shared<Services>();
  view.provideServices(provided);
  // The same object comes back, not a copy.
  EXPECT_EQ(view.services<Services>(), provided);
  EXPECT_EQ(view.services<Other>(), nullptr);
}

}  // namespace
}  // namespace vimo
