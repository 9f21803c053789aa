#include "app/core/components/damaged_children.h"

#include <gtest/gtest.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/offscreenwindow.h>

#include <array>
#include <cstdlib>
#include <string>

#include "app/core/async/run_until_complete.h"
#include "app/core/theme/app_theme.h"
#include "tests/support/temp_home.h"

namespace vimo {
namespace {

// Two boxes side by side in one window, each a card with three rows: the
// right one draws only its damaged rows (away from the window's origin, so
// that its children's places must be taken in its own), the left one is
// GTK's own box.
class DamagedChildrenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::gtkAvailable()) GTEST_SKIP() << "needs a display";
    AppTheme::apply(Gdk::Screen::get_default());
    drawOnlyDamagedChildren(sparse);
    for (auto* box : {&plain, &sparse}) {
      box->set_size_request(160, -1);
      row.pack_start(*box, false, false);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      sparse.pack_start(rows[i], false, false);
      plain.pack_start(twins[i], false, false);
      rows[i].signal_draw().connect(
          [this, i](const Cairo::RefPtr<Cairo::Context>&) {
            ++draws[i];
            return false;
          },
          false);
    }
    window.add(row);
    window.show_all();
    settle();
  }

  void settle() {
    for (int quiet = 0, round = 0; quiet < 5 && round < 500; ++round) {
      const auto before = draws;
      async::pumpMainLoop(10);
      quiet = draws == before ? quiet + 1 : 0;
    }
  }

  // The pixels of `box`'s columns, row by row.
  std::string pixelsOf(Gtk::Widget& box) {
    auto image = window.get_pixbuf();
    const auto a = box.get_allocation();
    std::string out;
    for (int y = 0; y < image->get_height(); ++y) {
      const auto* line = image->get_pixels() + y * image->get_rowstride();
      out.append(reinterpret_cast<const char*>(line) + a.get_x() * image->get_n_channels(),
                 static_cast<std::size_t>(a.get_width() * image->get_n_channels()));
    }
    return out;
  }

  // The same picture, but for a unit of a colour channel here and there: a
  // box repainted in part composites its face from a picture of it, and a
  // translucent edge composited twice rounds differently.
  static bool looksAlike(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 1)
        return false;
    }
    return true;
  }

  Gtk::OffscreenWindow window;
  Gtk::Box row{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box sparse{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box plain{Gtk::ORIENTATION_VERTICAL, 6};
  std::array<Gtk::Label, 3> rows{Gtk::Label("Bug fixes"), Gtk::Label("Checkout page"),
                                 Gtk::Label("Design")};
  std::array<Gtk::Label, 3> twins{Gtk::Label("Bug fixes"), Gtk::Label("Checkout page"),
                                  Gtk::Label("Design")};
  std::array<int, 3> draws{};
};

TEST_F(DamagedChildrenTest, OnlyTheRowsThatMeetTheDamageAreDrawnAndTheCardLooksAsGtksOwn) {
  EXPECT_TRUE(looksAlike(pixelsOf(sparse), pixelsOf(plain))) << "rows as GTK paints them";
  // A style that gives the box a face of its own, once it has been drawn without.
  for (auto* box : {&sparse, &plain}) box->get_style_context()->add_class("project-card");
  settle();
  EXPECT_TRUE(looksAlike(pixelsOf(sparse), pixelsOf(plain)))
      << "background and frame as GTK paints them";

  // A few pixels inside the middle row, as a clock's second damages them.
  draws = {};
  const auto middle = rows[1].get_allocation();
  window.queue_draw_area(middle.get_x() + 4, middle.get_y() + 2, 6, 6);
  settle();
  EXPECT_EQ(draws, (std::array<int, 3>{0, 1, 0}));

  // Damage in two places reaches the two rows under it, not the one between.
  draws = {};
  const auto first = rows[0].get_allocation();
  const auto last = rows[2].get_allocation();
  window.queue_draw_area(first.get_x(), first.get_y(), 4, 4);
  window.queue_draw_area(last.get_x(), last.get_y(), 4, 4);
  settle();
  EXPECT_EQ(draws, (std::array<int, 3>{1, 0, 1}));

  // A row painted red, then plain again: where the red was, the card's face
  // must be painted anew under it, as under its twin in GTK's own box.
  auto marked = Gtk::CssProvider::create();
  marked->load_from_data(".test-marked { background-color: red; }");
  Gtk::StyleContext::add_provider_for_screen(Gdk::Screen::get_default(), marked,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  for (bool red : {true, false}) {
    for (auto* label : {&rows[1], &twins[1]}) {
      if (red)
        label->get_style_context()->add_class("test-marked");
      else
        label->get_style_context()->remove_class("test-marked");
    }
    settle();
    EXPECT_TRUE(looksAlike(pixelsOf(sparse), pixelsOf(plain))) << (red ? "red" : "plain again");
  }
  Gtk::StyleContext::remove_provider_for_screen(Gdk::Screen::get_default(), marked);

  // A row whose text changes is drawn anew, and looks as the plain box's twin.
  rows[1].set_text("Checkout page, 2");
  twins[1].set_text("Checkout page, 2");
  settle();
  EXPECT_TRUE(looksAlike(pixelsOf(sparse), pixelsOf(plain)));

  // A style that takes the card's face away, and gives it back.
  for (bool card : {false, true}) {
    for (auto* box : {&sparse, &plain}) {
      if (card)
        box->get_style_context()->add_class("project-card");
      else
        box->get_style_context()->remove_class("project-card");
    }
    settle();
    EXPECT_TRUE(looksAlike(pixelsOf(sparse), pixelsOf(plain)))
        << (card ? "with" : "without") << " a face";
  }

  draws = {};
  window.queue_draw();
  settle();
  EXPECT_EQ(draws, (std::array<int, 3>{1, 1, 1})) << "a whole repaint draws every row";
}

}  // namespace
}  // namespace vimo
