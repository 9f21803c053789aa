#include "app/core/components/damaged_children.h"

#include <gtk/gtk.h>

#include <memory>
#include <optional>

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

bool draw(GtkWidget* widget, cairo_t* cr, std::optional<bool>& paintsFace) {
  if (!paintsFace) paintsFace = paintsAFace(widget);
  if (*paintsFace) {
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    gtk_render_background(style, cr, 0, 0, width, height);
    gtk_render_frame(style, cr, 0, 0, width, height);
  }

  cairo_rectangle_list_t* damage = cairo_copy_clip_rectangle_list(cr);
  Repaint repaint{GTK_CONTAINER(widget), cr, {}, nullptr};
  // A clip that is no list of rectangles (a rotation, a rounded clip) draws
  // every child, as GTK would.
  if (damage->status == CAIRO_STATUS_SUCCESS) repaint.damage = damage;
  gtk_widget_get_allocation(widget, &repaint.origin);
  if (gtk_widget_get_has_window(widget)) repaint.origin.x = repaint.origin.y = 0;
  gtk_container_forall(repaint.box, drawChild, &repaint);
  cairo_rectangle_list_destroy(damage);
  return true;
}

}  // namespace

void drawOnlyDamagedChildren(Gtk::Box& box) {
  auto paintsFace = std::make_shared<std::optional<bool>>();
  box.signal_style_updated().connect([paintsFace] { paintsFace->reset(); });
  box.signal_draw().connect(
      [&box, paintsFace](const Cairo::RefPtr<Cairo::Context>& cr) {
        return draw(GTK_WIDGET(box.gobj()), cr->cobj(), *paintsFace);
      },
      false);
}

}  // namespace vimo
