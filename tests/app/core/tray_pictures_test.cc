#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "tests/support/test_paths.h"

namespace vimo {
namespace {

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The picture's average colour at 16 px, where a panel shows it, over its
// opaque pixels.
Colour averageAt16(const std::string& file) {
  GdkPixbuf* full =
      gdk_pixbuf_new_from_file(testing::sourcePath("assets/logo/" + file).c_str(), nullptr);
  if (full == nullptr) throw std::runtime_error("cannot read " + file);
  GdkPixbuf* picture = gdk_pixbuf_scale_simple(full, 16, 16, GDK_INTERP_BILINEAR);
  g_object_unref(full);
  Colour sum;
  double weight = 0;
  const auto* pixels = gdk_pixbuf_read_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const int channels = gdk_pixbuf_get_n_channels(picture);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto* p = pixels + y * stride + x * channels;
      const double a = p[3] / 255.0;
      sum.r += p[0] * a;
      sum.g += p[1] * a;
      sum.b += p[2] * a;
      weight += a;
    }
  }
  g_object_unref(picture);
  return {sum.r / weight, sum.g / weight, sum.b / weight};
}

double distance(const Colour& a, const Colour& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                   (a.b - b.b) * (a.b - b.b));
}

// Running, paused and stopped are told apart at a glance at 16 px: by the
// colour of the whole picture, not a dot a few pixels wide.
TEST(TrayPicturesTest, TheThreeStatesDifferInColourAt16Pixels) {
  const auto running = averageAt16("tray-running.png");
  const auto paused = averageAt16("tray-paused.png");
  const auto stopped = averageAt16("tray-stopped.png");
  for (const auto& [a, b] : std::array{std::pair{running, paused}, std::pair{running, stopped},
                                       std::pair{paused, stopped}}) {
    EXPECT_GT(distance(a, b), 80.0);
  }
  EXPECT_GT(running.g, running.r + 40) << "running reads green";
  EXPECT_GT(paused.r, paused.b + 80) << "paused reads orange";
  EXPECT_LT(std::abs(stopped.r - stopped.b), 12) << "stopped reads grey";
}

}  // namespace
}  // namespace vimo
