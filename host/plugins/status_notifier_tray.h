#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libdbusmenu-glib/server.h>

#include <memory>
#include <string>

#include "host/plugins/xembed_status_icon.h"
#include "host/plugins/xembed_tray_presence.h"
#include "protocol/platform/tray_icon.h"

// The tray icon as a StatusNotifierItem on the session bus, with its menu
// exported through dbusmenu. While nobody owns org.kde.StatusNotifierWatcher
// an XEmbedStatusIcon stands in, once an old-style (XEmbed) tray runs to show
// it; never both at once. When the watcher comes back the item registers again.
class StatusNotifierTray final : public vimo::platform::TrayIcon {
 public:
  static constexpr const char* kItemPath = "/StatusNotifierItem";
  static constexpr const char* kMenuPath = "/MenuBar";

  StatusNotifierTray();
  ~StatusNotifierTray() override;
  StatusNotifierTray(const StatusNotifierTray&) = delete;
  StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

  void setIcon(const std::string& absolutePath) override;
  void setToolTip(const std::string& text) override;
  void setMenu(std::vector<vimo::platform::TrayMenuItem> items) override;
  void setActivateHandler(std::function<void()> onActivate) override;
  void setMenuHandler(std::function<void(const std::string& key)> onItem) override;
  [[nodiscard]] bool hasHost() const override;

  [[nodiscard]] const std::string& busName() const { return _busName; }
  [[nodiscard]] bool registeredWithWatcher() const { return _registered; }
  [[nodiscard]] bool usesFallbackIcon() const { return _fallback != nullptr; }

 private:
  void publishMenu();
  static void onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                           const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                           gpointer self);
  static GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer self);
  static void onWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void onWatcherVanished(GDBusConnection*, const gchar*, gpointer self);

  void registerWithWatcher();
  void emitItemSignal(const char* name);
  void updateFallback();
  GVariant* iconPixmap();
  // The icon at tray size, decoded at first use; null if it does not decode.
  GdkPixbuf* icon();
  GVariant* toolTip() const;

  GDBusConnection* _bus = nullptr;
  GCancellable* _registration = nullptr;  // the registration call on its way
  guint _objectId = 0;
  guint _nameId = 0;
  guint _watchId = 0;
  std::string _busName;
  bool _watcherPresent = false;
  bool _registered = false;
  std::string _toolTip;
  std::string _iconPath;
  GdkPixbuf* _icon = nullptr;
  DbusmenuServer* _menuServer = nullptr;
  std::vector<vimo::platform::TrayMenuItem> _items;
  XEmbedTrayPresence _xembedTray{[this] { updateFallback(); }};
  std::unique_ptr<XEmbedStatusIcon> _fallback;
  std::function<void()> _onActivate;
  std::function<void(const std::string&)> _onItem;
};
