#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/box.h>

#include "app/core/components/view.h"

namespace vimo {

// The dark ambient backdrop: near-black with a soft light from the upper left.
// Its colours come from the theme (the .ambient and .ambient-glow classes'
// colour), so the high-contrast palette paints it plain black.
class AmbientBackground {
 public:
  // The theme's colours for it, read from `styled`'s style context: asking
  // the style machinery costs more than painting a clock's second, so a page
  // that repaints its backdrop every second keeps them until its style changes.
  struct Palette {
    double red = 0;
    double green = 0;
    double blue = 0;
    double glowAlpha = 0;
  };
  static Palette paletteOf(Gtk::Widget& styled);
  static void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                    const Palette& palette);
  // Paints the backdrop as `styled`'s theme gives it.
  static void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                    Gtk::Widget& styled) {
    paint(cr, width, height, paletteOf(styled));
  }
};

// A translucent frosted card: the ambient backdrop behind it blurred, a faint
// white fill with a diagonal sheen, a hairline border, then the content. A
// view: its box paints the face under its child (padded by margins) from the
// draw signal.
class GlassPanel final : public View {
 public:
  GlassPanel(int padding, double cornerRadius, double blurSigma = 24.0);
  void add(Gtk::Widget& content);
  // Whether the panel's opaque face hides all of the rectangle from (x1, y1)
  // to (x2, y2), in `area`'s coordinates: what lies behind need not be drawn.
  [[nodiscard]] bool hides(Gtk::Widget& area, double x1, double y1, double x2, double y2);
  Gtk::Widget& widget() override { return _box; }

 private:
  bool paintFace(const Cairo::RefPtr<Cairo::Context>& cr);
  void renderFace(int width, int height);

  int _padding;
  double _radius;
  double _sigma;
  // Everything the panel paints under its content depends only on its place
  // and size, so it is rendered once per layout, not at every redraw of the
  // clock.
  Cairo::RefPtr<Cairo::Surface> _face;
  int _faceWidth = -1;
  int _faceHeight = -1;
  int _faceX = -1;
  int _faceY = -1;
  // Last, so it goes first: destroying it unrealizes it, and the unrealize
  // handler still needs `_face`.
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL};
};

// Adds a rectangle with rounded corners to the current path.
void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                      double height, double radius);

// Blurs an ARGB32 surface in place; three box passes approximate a Gaussian.
void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma);

}  // namespace vimo
