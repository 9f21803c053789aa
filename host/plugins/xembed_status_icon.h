#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/platform/tray_icon.h"

// The tray icon for trays that predate StatusNotifierItem: a GtkStatusIcon
// docked in an old-style (XEmbed) tray, with a GTK menu of its own built
// afresh each time it opens. Made only while such a tray runs and no
// StatusNotifierItem host does (see StatusNotifierTray).
class XEmbedStatusIcon {
 public:
  struct Handlers {
    std::function<void()> activate;
    // The menu's entries as they are when it opens, and what runs when one is chosen.
    std::function<const std::vector<vimo::platform::TrayMenuItem>&()> items;
    std::function<void(const std::string& key)> choose;
  };

  XEmbedStatusIcon(GdkPixbuf* picture, const std::string& toolTip, Handlers handlers);
  ~XEmbedStatusIcon();
  XEmbedStatusIcon(const XEmbedStatusIcon&) = delete;
  XEmbedStatusIcon& operator=(const XEmbedStatusIcon&) = delete;

  void setPicture(GdkPixbuf* picture);
  void setToolTip(const std::string& text);
  // Whether a tray shows it now.
  [[nodiscard]] bool embedded() const;

 private:
  void showMenu();

  Handlers _handlers;
  GtkStatusIcon* _icon = nullptr;
  GtkWidget* _menu = nullptr;
};
