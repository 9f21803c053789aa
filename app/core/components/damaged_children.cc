#include "app/core/components/damaged_children.h"

#include <gtk/gtk.h>

#include <memory>

namespace vimo {
namespace {

struct Repaint {
  GtkContainer* box;
  cairo_t* cr;
  // The box's origin in the coordinates its children are allocated in.
  GtkAllocation origin;
  const cairo_rectangle_list_t* damage;  // nullptr: the area is not a list of rectangles
};

bool meets(const GdkRectangle& area, const cairo_rectangle_list_t& damage) {
  for (int i = 0; i < damage.num_rectangles; ++i) {
    const auto& r = damage.rectangles[i];
    if (area.x < r.x + r.width && r.x < area.x + area.width && area.y < r.y + r.height &&
        r.y < area.y + area.height)
      return true;
  }
  return false;
}

void drawChild(GtkWidget* child, gpointer data) {
  const auto& repaint = *static_cast<const Repaint*>(data);
  if (repaint.damage != nullptr) {
    // Its clip, not its allocation: a shadow or focus ring reaches beyond it.
    GdkRectangle clip;
    gtk_widget_get_clip(child, &clip);
    clip.x -= repaint.origin.x;
    clip.y -= repaint.origin.y;
    if (!meets(clip, *repaint.damage)) return;
  }
  gtk_container_propagate_draw(repaint.box, child, repaint.cr);
}

// Whether the box's style gives it anything to paint under its children: a
// background colour or a border. Asking the style machinery to paint nothing
// costs as much as visiting a child, so it is asked once per style.
bool paintsAFace(GtkWidget* widget) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  GdkRGBA* background = nullptr;
  int borders[4] = {};
  gtk_style_context_get(style, gtk_style_context_get_state(style), "background-color", &background,
                        "border-top-width", &borders[0], "border-right-width", &borders[1],
                        "border-bottom-width", &borders[2], "border-left-width", &borders[3],
                        nullptr);
  const bool paints = (background != nullptr && background->alpha > 0) || borders[0] > 0 ||
                      borders[1] > 0 || borders[2] > 0 || borders[3] > 0;
  if (background != nullptr) gdk_rgba_free(background);
  return paints;
}

void renderFace(GtkWidget* widget, cairo_t* cr, int width, int height) {
  GtkStyleContext* style = gtk_widget_get_style_context(widget);
  gtk_render_background(style, cr, 0, 0, width, height);
  gtk_render_frame(style, cr, 0, 0, width, height);
}

// What the box paints under its children. A second's repaint of a card's
// time would otherwise ask the style machinery for its rounded background
// and border each time, which costs more than all the rest of the card's
// repaint; so a box repainted in part keeps a picture of its face.
class Face {
 public:
  void forget() {
    _known = false;
    _picture = nullptr;
  }

  void paint(GtkWidget* widget, cairo_t* cr, bool inPart) {
    if (!_known) {
      _paints = paintsAFace(widget);
      _known = true;
    }
    if (!_paints) return;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    // Only boxes that are repainted in part need a picture; until then a
    // whole repaint (the box shown, moved, restyled) paints it as GTK does.
    // Once there is one, every repaint takes the face from it: composited
    // from a picture, a translucent border can differ from GTK's own by a
    // unit of a colour channel, and two ways within one card would show
    // as a seam.
    if ((!inPart && !_picture) || gtk_widget_get_window(widget) == nullptr) {
      renderFace(widget, cr, width, height);
      return;
    }
    if (!_picture || _width != width || _height != height) {
      _picture = Picture(gdk_window_create_similar_surface(
          gtk_widget_get_window(widget), CAIRO_CONTENT_COLOR_ALPHA, width, height));
      _width = width;
      _height = height;
      cairo_t* onPicture = cairo_create(_picture.get());
      renderFace(widget, onPicture, width, height);
      cairo_destroy(onPicture);
    }
    cairo_set_source_surface(cr, _picture.get(), 0, 0);
    cairo_paint(cr);
  }

 private:
  struct ReleaseSurface {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  using Picture = std::unique_ptr<cairo_surface_t, ReleaseSurface>;

  bool _known = false;
  bool _paints = false;
  Picture _picture;
  int _width = 0;
  int _height = 0;
};

// Whether the damage leaves part of the box out.
bool inPart(const cairo_rectangle_list_t* damage, int width, int height) {
  if (damage == nullptr) return false;
  for (int i = 0; i < damage->num_rectangles; ++i) {
    const auto& r = damage->rectangles[i];
    if (r.x <= 0 && r.y <= 0 && r.x + r.width >= width && r.y + r.height >= height) return false;
  }
  return true;
}

bool draw(GtkWidget* widget, cairo_t* cr, Face& face) {
  cairo_rectangle_list_t* damage = cairo_copy_clip_rectangle_list(cr);
  Repaint repaint{GTK_CONTAINER(widget), cr, {}, nullptr};
  // A clip that is no list of rectangles (a rotation, a rounded clip) draws
  // every child, as GTK would.
  if (damage->status == CAIRO_STATUS_SUCCESS) repaint.damage = damage;
  face.paint(widget, cr,
             inPart(repaint.damage, gtk_widget_get_allocated_width(widget),
                    gtk_widget_get_allocated_height(widget)));
  gtk_widget_get_allocation(widget, &repaint.origin);
  if (gtk_widget_get_has_window(widget)) repaint.origin.x = repaint.origin.y = 0;
  gtk_container_forall(repaint.box, drawChild, &repaint);
  cairo_rectangle_list_destroy(damage);
  return true;
}

}  // namespace

void drawOnlyDamagedChildren(Gtk::Box& box) {
  auto face = std::make_shared<Face>();
  box.signal_style_updated().connect([face] { face->forget(); });
  // The picture belongs to the window being let go.
  box.signal_unrealize().connect([face] { face->forget(); }, false);
  box.signal_draw().connect(
      [&box, face](const Cairo::RefPtr<Cairo::Context>& cr) {
        return draw(GTK_WIDGET(box.gobj()), cr->cobj(), *face);
      },
      false);
}

}  // namespace vimo
