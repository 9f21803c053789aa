/*
 * Drives one GtkStatusIcon and relays its signals: a click runs the activate handler, a menu
 * request runs showMenu, which asks the items handler for the current entries and reports the
 * chosen key through choose. Signals are connected with this as their data, so the destructor can
 * disconnect them by that pointer. A closed menu stays in _menu until the next one replaces it or
 * the destructor destroys it.
 */
#include "host/plugins/xembed_status_icon.h"

// GtkStatusIcon is deprecated in GTK 3 and still the only way into an XEmbed tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

XEmbedStatusIcon::XEmbedStatusIcon(GdkPixbuf* picture, const std::string& toolTip,
                                   Handlers handlers)
    : _handlers(std::move(handlers)) {
  _icon = gtk_status_icon_new_from_pixbuf(picture);
  gtk_status_icon_set_tooltip_text(_icon, toolTip.c_str());
  g_signal_connect(_icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer data) {
                     auto* self = static_cast<XEmbedStatusIcon*>(data);
                     if (self->_handlers.activate) self->_handlers.activate();
                   }),
                   this);
  g_signal_connect(_icon, "popup-menu",
                   G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer data) {
                     static_cast<XEmbedStatusIcon*>(data)->showMenu();
                   }),
                   this);
}

XEmbedStatusIcon::~XEmbedStatusIcon() {
  if (_menu != nullptr) {
    // Closing the menu would otherwise reach back into this half-gone object.
    g_signal_handlers_disconnect_by_data(_menu, this);
    gtk_widget_destroy(_menu);
  }
  // Unref frees the icon only if nobody else holds it; a signal from a surviving icon would reach
  // a dangling pointer.
  g_signal_handlers_disconnect_by_data(_icon, this);
  g_object_unref(_icon);
}

// Null keeps the picture shown so far.
void XEmbedStatusIcon::setPicture(GdkPixbuf* picture) {
  if (picture != nullptr) gtk_status_icon_set_from_pixbuf(_icon, picture);
}

void XEmbedStatusIcon::setToolTip(const std::string& text) {
  gtk_status_icon_set_tooltip_text(_icon, text.c_str());
}

bool XEmbedStatusIcon::embedded() const { return gtk_status_icon_is_embedded(_icon); }

void XEmbedStatusIcon::showMenu() {
  if (_menu != nullptr) {
    g_signal_handlers_disconnect_by_data(_menu, this);
    gtk_widget_destroy(_menu);
  }
  _menu = gtk_menu_new();
  // The items handler must be set: unlike activate and choose it is called without a test.
  for (const auto& item : _handlers.items()) {
    GtkWidget* entry = item.separator ? gtk_separator_menu_item_new()
                                      : gtk_menu_item_new_with_label(item.label.c_str());
    if (!item.separator) {
      // The entry owns a copy of the key, so a choice still works if the item list is replaced
      // while the menu is open.
      g_object_set_data_full(G_OBJECT(entry), "vimo-key", g_strdup(item.key.c_str()), g_free);
      g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* menuItem, gpointer data) {
                         auto* self = static_cast<XEmbedStatusIcon*>(data);
                         const char* key = static_cast<const char*>(
                             g_object_get_data(G_OBJECT(menuItem), "vimo-key"));
                         if (self->_handlers.choose && key != nullptr) self->_handlers.choose(key);
                       }),
                       this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(_menu), entry);
  }
  gtk_widget_show_all(_menu);
  // The icon's tooltip would be drawn over the open menu: it waits until the
  // menu closes.
  gtk_status_icon_set_has_tooltip(_icon, FALSE);
  g_signal_connect(_menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                     gtk_status_icon_set_has_tooltip(static_cast<XEmbedStatusIcon*>(data)->_icon,
                                                     TRUE);
                   }),
                   this);
  // With a null event GTK places the menu by the event it is handling now.
  gtk_menu_popup_at_pointer(GTK_MENU(_menu), nullptr);
}

G_GNUC_END_IGNORE_DEPRECATIONS
