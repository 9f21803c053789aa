/*
 * Defines a GtkLayout subclass that holds one child and sizes it to the pane. The size requests
 * pass on the child's own, so the parent sees the child's needs; allocation then sets the scrolled
 * area and stretches the child over it. scrollPane creates the pane and puts the child in it.
 */
#include "app/core/components/scroll_pane.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

struct VimoScrollPane {
  GtkLayout parent;
};

struct VimoScrollPaneClass {
  GtkLayoutClass parent;
};

G_DEFINE_TYPE(VimoScrollPane, vimo_scroll_pane, GTK_TYPE_LAYOUT)

GtkWidget* shownChild(GtkWidget* pane) {
  // The list is a fresh copy that must be freed, while the widgets in it stay owned by the pane.
  GList* children = gtk_container_get_children(GTK_CONTAINER(pane));
  GtkWidget* child = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
  g_list_free(children);
  // A hidden child counts as none, so the pane then asks for zero size and allocates nothing to
  // it.
  return child != nullptr && gtk_widget_get_visible(child) ? child : nullptr;
}

void preferredWidth(GtkWidget* pane, gint* minimum, gint* natural) {
  *minimum = *natural = 0;
  if (GtkWidget* child = shownChild(pane)) gtk_widget_get_preferred_width(child, minimum, natural);
}

void preferredHeight(GtkWidget* pane, gint* minimum, gint* natural) {
  *minimum = *natural = 0;
  if (GtkWidget* child = shownChild(pane)) gtk_widget_get_preferred_height(child, minimum, natural);
}

void preferredHeightForWidth(GtkWidget* pane, gint width, gint* minimum, gint* natural) {
  *minimum = *natural = 0;
  if (GtkWidget* child = shownChild(pane))
    gtk_widget_get_preferred_height_for_width(child, width, minimum, natural);
}

// The child's height can depend on its width, as with wrapped text, so width is settled first.
GtkSizeRequestMode requestMode(GtkWidget*) { return GTK_SIZE_REQUEST_HEIGHT_FOR_WIDTH; }

void sizeAllocate(GtkWidget* pane, GtkAllocation* allocation) {
  GtkWidget* child = shownChild(pane);
  int height = allocation->height;
  if (child != nullptr) {
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_width(child, &minimum, &natural);
    gtk_widget_get_preferred_height_for_width(child, allocation->width, &minimum, &natural);
    // Given 600 pixels, a child needing 900 makes the area 900 high and scrollable; one needing
    // 400 is stretched to 600.
    height = std::max(height, minimum);
  }
  // The scrolled area first, so that the layout sets its scroll bar's range
  // from it; the layout then gives the child its own (minimum) size, and the
  // child gets the pane's width instead.
  gtk_layout_set_size(GTK_LAYOUT(pane), static_cast<guint>(allocation->width),
                      static_cast<guint>(height));
  GTK_WIDGET_CLASS(vimo_scroll_pane_parent_class)->size_allocate(pane, allocation);
  if (child != nullptr) {
    // The origin stays 0, 0 at any scroll position, because GtkLayout scrolls by moving the window
    // its children sit in.
    GtkAllocation whole{0, 0, allocation->width, height};
    gtk_widget_size_allocate(child, &whole);
  }
}

void vimo_scroll_pane_class_init(VimoScrollPaneClass* klass) {
  auto* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = preferredWidth;
  widget->get_preferred_height = preferredHeight;
  widget->get_preferred_height_for_width = preferredHeightForWidth;
  widget->get_request_mode = requestMode;
  widget->size_allocate = sizeAllocate;
}

void vimo_scroll_pane_init(VimoScrollPane*) {}

}  // namespace

namespace vimo {

Gtk::Layout* scrollPane(Gtk::Widget& child) {
  auto* pane = GTK_LAYOUT(g_object_new(vimo_scroll_pane_get_type(), nullptr));
  gtk_layout_put(pane, child.gobj(), 0, 0);
  return Gtk::manage(Glib::wrap(pane));
}

}  // namespace vimo
