#include "app/core/components/glass_panel.h"

#include <gtkmm/window.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/core/theme/app_theme.h"

namespace vimo {
namespace {

// One horizontal or vertical box pass of the given radius over the 4 bytes
// of each pixel, in place. Only one line is copied at a time: a blurred
// backdrop must not cost a transient buffer of several megabytes (which
// glibc would then keep for the life of the program).
void boxPass(unsigned char* pixels, int width, int height, int stride, int radius,
             bool horizontal) {
  const int length = horizontal ? width : height;
  const int lines = horizontal ? height : width;
  std::vector<unsigned char> line(static_cast<std::size_t>(length) * 4);
  const int window = 2 * radius + 1;
  for (int l = 0; l < lines; ++l) {
    auto at = [&](int i) -> unsigned char* {
      const int x = horizontal ? i : l;
      const int y = horizontal ? l : i;
      return pixels + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4;
    };
    for (int i = 0; i < length; ++i) std::copy_n(at(i), 4, &line[static_cast<std::size_t>(i) * 4]);
    auto source = [&](int i, int c) {
      return static_cast<int>(line[static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * 4 + c]);
    };
    for (int c = 0; c < 4; ++c) {
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += source(i, c);
      for (int i = 0; i < length; ++i) {
        at(i)[c] = static_cast<unsigned char>((sum + window / 2) / window);
        sum += source(i + radius + 1, c) - source(i - radius, c);
      }
    }
  }
}

}  // namespace

void roundedRectangle(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                      double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cr->begin_new_sub_path();
  cr->arc(x + w - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + w - r, y + h - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + h - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
}

void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& surface, double sigma) {
  surface->flush();
  const int width = surface->get_width();
  const int height = surface->get_height();
  // Box width for three passes approximating the Gaussian's standard deviation.
  const int radius =
      std::max(1, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) / 2)));
  for (int pass = 0; pass < 3; ++pass) {
    boxPass(surface->get_data(), width, height, surface->get_stride(), radius, true);
    boxPass(surface->get_data(), width, height, surface->get_stride(), radius, false);
  }
  surface->mark_dirty();
}

AmbientBackground::Palette AmbientBackground::paletteOf(Gtk::Widget& styled) {
  auto style = styled.get_style_context();
  style->context_save();
  style->add_class("ambient");
  const auto canvas = style->get_color(style->get_state());
  style->remove_class("ambient");
  style->add_class("ambient-glow");
  const double glowAlpha = style->get_color(style->get_state()).get_alpha();
  style->context_restore();
  return {canvas.get_red(), canvas.get_green(), canvas.get_blue(), glowAlpha};
}

void AmbientBackground::paint(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height,
                              const Palette& palette) {
  cr->set_source_rgb(palette.red, palette.green, palette.blue);
  cr->paint();
  const double glowAlpha = palette.glowAlpha;
  if (glowAlpha <= 0) return;
  const double reach = std::hypot(width, height);
  auto glow = Cairo::RadialGradient::create(0, 0, 0, 0, 0, reach * 0.9);
  glow->add_color_stop_rgba(0.0, 1, 1, 1, glowAlpha);
  glow->add_color_stop_rgba(0.45, 1, 1, 1, glowAlpha * 0.35);
  glow->add_color_stop_rgba(1.0, 1, 1, 1, 0.0);
  cr->set_source(glow);
  cr->paint();
}

GlassPanel::GlassPanel(int padding, double cornerRadius, double blurSigma)
    : _padding(padding), _radius(cornerRadius), _sigma(blurSigma) {
  _box.signal_draw().connect(sigc::mem_fun(*this, &GlassPanel::paintFace), false);
  // The face belongs to the window being let go.
  _box.signal_unrealize().connect([this] { _face.clear(); }, false);
  // A theme switch (high contrast on or off) paints the backdrop anew.
  _box.signal_style_updated().connect([this] { _face.clear(); });
}

void GlassPanel::renderFace(int width, int height) {
  // Where the panel sits in its window decides which part of the backdrop is behind it.
  int x = 0;
  int y = 0;
  Gtk::Widget* top = _box.get_toplevel();
  if (top != nullptr && top != &_box) _box.translate_coordinates(*top, 0, 0, x, y);
  if (_face && _faceWidth == width && _faceHeight == height && x == _faceX && y == _faceY) return;

  const int topWidth = top != nullptr ? top->get_allocated_width() : width;
  const int topHeight = top != nullptr ? top->get_allocated_height() : height;
  auto backdrop = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(backdrop);
    cr->translate(-x, -y);
    AmbientBackground::paint(cr, topWidth, topHeight, _box);
  }
  gaussianBlur(backdrop, _sigma);

  // The face is drawn here, in client memory, and the X server only receives
  // the finished pixels: a rounded clip drawn straight onto a pixmap makes
  // cairo read the pixmap back through a shared-memory segment that it then
  // keeps for the program's life (docs/measuring.md has the cost).
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width, height);
  {
    auto cr = Cairo::Context::create(image);
    roundedRectangle(cr, 0, 0, width, height, _radius);
    cr->clip();
    cr->set_source(backdrop, 0, 0);
    cr->paint();
    cr->set_source_rgba(1, 1, 1, 0x14 / 255.0);
    cr->paint();
    auto sheen = Cairo::LinearGradient::create(0, 0, width, height);
    sheen->add_color_stop_rgba(0, 1, 1, 1, 0x0D / 255.0);
    sheen->add_color_stop_rgba(1, 1, 1, 1, 0);
    cr->set_source(sheen);
    cr->paint();
    cr->reset_clip();
    roundedRectangle(cr, 0.4, 0.4, width - 0.8, height - 0.8, _radius);
    cr->set_source_rgba(1, 1, 1, 0x24 / 255.0);
    cr->set_line_width(0.8);
    cr->stroke();
  }

  // Kept in the window's own kind of surface (a pixmap in the X server), so a
  // redraw only composites it there instead of sending the pixels again.
  auto window = _box.get_window();
  if (!window) {
    _face = image;
  } else {
    _face = window->create_similar_surface(Cairo::CONTENT_COLOR_ALPHA, width, height);
    auto cr = Cairo::Context::create(_face);
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->set_source(image, 0, 0);
    cr->paint();
  }
  _faceWidth = width;
  _faceHeight = height;
  _faceX = x;
  _faceY = y;
}

void GlassPanel::add(Gtk::Widget& content) {
  // As margins, not as the box's border: GTK leaves a container's border out
  // of its allocation, and so out of where its draw signal may paint.
  content.set_margin_start(_padding);
  content.set_margin_end(_padding);
  content.set_margin_top(_padding);
  content.set_margin_bottom(_padding);
  _box.pack_start(content, true, true);
}

bool GlassPanel::hides(Gtk::Widget& area, double x1, double y1, double x2, double y2) {
  int x = 0;
  int y = 0;
  if (!_box.get_realized() || !_box.translate_coordinates(area, 0, 0, x, y)) return false;
  // The corners are rounded: only the part inside them is sure to be covered.
  const double left = x + _radius;
  const double top = y + _radius;
  const double right = x + _box.get_allocated_width() - _radius;
  const double bottom = y + _box.get_allocated_height() - _radius;
  return x1 >= left && y1 >= top && x2 <= right && y2 <= bottom;
}

bool GlassPanel::paintFace(const Cairo::RefPtr<Cairo::Context>& cr) {
  renderFace(_box.get_allocated_width(), _box.get_allocated_height());
  cr->set_source(_face, 0, 0);
  cr->paint();
  return false;  // the box then draws its child
}

}  // namespace vimo
