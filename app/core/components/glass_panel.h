#pragma once

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtkmm/bin.h>

namespace vimo {

// The dark ambient backdrop: near-black with a soft light from the upper left.
class AmbientBackground {
 public:
  static void paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height);
};

// A translucent frosted card: the ambient backdrop behind it blurred, a faint
// white fill with a diagonal sheen, a hairline border, then the content.
class GlassPanel : public Gtk::Bin {
 public:
  GlassPanel(int padding, double cornerRadius, double blurSigma = 24.0);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
  void on_unrealize() override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;

 private:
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
};

// Adds a rectangle with rounded corners to the current path.
void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double width,
                      double height, double radius);

// Blurs an ARGB32 surface in place; three box passes approximate a Gaussian.
void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma);

}  // namespace vimo
