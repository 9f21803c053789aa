#include "app/core/components/constrained_column.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

struct VimoConstrainedColumn {
  GtkBox parent;
  int maxWidth;
};

struct VimoConstrainedColumnClass {
  GtkBoxClass parent;
};

G_DEFINE_TYPE(VimoConstrainedColumn, vimo_constrained_column, GTK_TYPE_BOX)

int maxWidthOf(GtkWidget* widget) {
  return reinterpret_cast<VimoConstrainedColumn*>(widget)->maxWidth;
}

void preferredWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  GTK_WIDGET_CLASS(vimo_constrained_column_parent_class)
      ->get_preferred_width(widget, minimum, natural);
  *natural = std::min(*natural, maxWidthOf(widget));
  *minimum = std::min(*minimum, *natural);
}

void sizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  const int width = std::min(allocation->width, maxWidthOf(widget));
  GtkAllocation inner{allocation->x + (allocation->width - width) / 2, allocation->y, width,
                      allocation->height};
  GTK_WIDGET_CLASS(vimo_constrained_column_parent_class)->size_allocate(widget, &inner);
  // The box has set its drawing clip to take in what its children draw
  // outside themselves (focus rings, shadows); setting the allocation resets
  // the clip to it, which cut the rings of controls at the column's edge.
  GtkAllocation clip;
  gtk_widget_get_clip(widget, &clip);
  gtk_widget_set_allocation(widget, allocation);
  gdk_rectangle_union(&clip, allocation, &clip);
  gtk_widget_set_clip(widget, &clip);
}

void vimo_constrained_column_class_init(VimoConstrainedColumnClass* klass) {
  GTK_WIDGET_CLASS(klass)->get_preferred_width = preferredWidth;
  GTK_WIDGET_CLASS(klass)->size_allocate = sizeAllocate;
}

void vimo_constrained_column_init(VimoConstrainedColumn* column) { column->maxWidth = G_MAXINT; }

}  // namespace

namespace vimo {

Gtk::Box* constrainedColumn(int maxWidth) {
  auto* column = static_cast<VimoConstrainedColumn*>(g_object_new(
      vimo_constrained_column_get_type(), "orientation", GTK_ORIENTATION_VERTICAL, nullptr));
  column->maxWidth = maxWidth;
  return Gtk::manage(Glib::wrap(GTK_BOX(column)));
}

}  // namespace vimo
