#include "host/plugins/status_notifier_tray.h"

#include <libdbusmenu-glib/menuitem.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "host/plugins/png_icon.h"

namespace {

constexpr const char* kWatcher = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewTitle"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

}  // namespace

StatusNotifierTray::StatusNotifierTray() {
  _bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (_bus != nullptr) {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {onMethodCall, onGetProperty, nullptr, {}};
    _objectId = g_dbus_connection_register_object(_bus, kItemPath, node->interfaces[0], &vtable,
                                                  this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    // The name convention of the protocol: one per process and item.
    _busName = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
    _nameId = g_bus_own_name_on_connection(_bus, _busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                           nullptr, nullptr, nullptr, nullptr);
    _watchId = g_bus_watch_name_on_connection(_bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                              onWatcherAppeared, onWatcherVanished, this, nullptr);
  } else {
    updateFallback();
  }
}

StatusNotifierTray::~StatusNotifierTray() {
  g_cancellable_cancel(_registration);
  g_clear_object(&_registration);
  if (_watchId != 0) g_bus_unwatch_name(_watchId);
  if (_nameId != 0) g_bus_unown_name(_nameId);
  if (_objectId != 0) g_dbus_connection_unregister_object(_bus, _objectId);
  if (_menuServer != nullptr) g_object_unref(_menuServer);
  _fallback.reset();
  if (_icon != nullptr) g_object_unref(_icon);
  if (_bus != nullptr) g_object_unref(_bus);
}

void StatusNotifierTray::onMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* method, GVariant*,
                                      GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<StatusNotifierTray*>(data);
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Activate is the left click. The menu itself is served by dbusmenu, so a
  // ContextMenu request has nothing left to do here.
  if (g_strcmp0(method, "Activate") == 0 && self->_onActivate) self->_onActivate();
}

GVariant* StatusNotifierTray::onGetProperty(GDBusConnection*, const gchar*, const gchar*,
                                            const gchar*, const gchar* property, GError**,
                                            gpointer data) {
  auto* self = static_cast<StatusNotifierTray*>(data);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string("vimo-vimo");
  if (name == "Title") return g_variant_new_string("Vimo-vimo");
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string("");
  if (name == "IconPixmap") return self->iconPixmap();
  if (name == "ToolTip") return self->toolTip();
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") return g_variant_new_object_path(kMenuPath);
  return nullptr;
}

GVariant* StatusNotifierTray::iconPixmap() {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (GdkPixbuf* image = icon()) {
    // ARGB32 in network byte order, as the protocol asks.
    const int width = gdk_pixbuf_get_width(image);
    const int height = gdk_pixbuf_get_height(image);
    const int stride = gdk_pixbuf_get_rowstride(image);
    const int channels = gdk_pixbuf_get_n_channels(image);
    const guchar* pixels = gdk_pixbuf_read_pixels(image);
    GVariantBuilder bytes;
    g_variant_builder_init(&bytes, G_VARIANT_TYPE("ay"));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const guchar* p = pixels + static_cast<std::ptrdiff_t>(y) * stride +
                          static_cast<std::ptrdiff_t>(x) * channels;
        g_variant_builder_add(&bytes, "y", channels == 4 ? p[3] : 0xFF);
        g_variant_builder_add(&bytes, "y", p[0]);
        g_variant_builder_add(&bytes, "y", p[1]);
        g_variant_builder_add(&bytes, "y", p[2]);
      }
    }
    g_variant_builder_add(&pixmaps, "(ii@ay)", width, height, g_variant_builder_end(&bytes));
  }
  return g_variant_builder_end(&pixmaps);
}

GVariant* StatusNotifierTray::toolTip() const {
  return g_variant_new("(s@a(iiay)ss)", "",
                       g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0), _toolTip.c_str(),
                       "");
}

void StatusNotifierTray::onWatcherAppeared(GDBusConnection*, const gchar*, const gchar*,
                                           gpointer data) {
  auto* self = static_cast<StatusNotifierTray*>(data);
  self->_watcherPresent = true;
  self->publishMenu();
  self->registerWithWatcher();
  self->updateFallback();
}

void StatusNotifierTray::onWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<StatusNotifierTray*>(data);
  self->_watcherPresent = false;
  self->_registered = false;
  self->updateFallback();
}

void StatusNotifierTray::registerWithWatcher() {
  // The watcher may answer up to 5 s later, after the tray is gone: the call
  // is cancelled with it, and a cancelled call touches nothing of it.
  g_cancellable_cancel(_registration);
  g_clear_object(&_registration);
  _registration = g_cancellable_new();
  g_dbus_connection_call(
      _bus, kWatcher, "/StatusNotifierWatcher", kWatcher, "RegisterStatusNotifierItem",
      g_variant_new("(s)", _busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, _registration,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        if (cancelled) return;
        if (reply != nullptr) {
          static_cast<StatusNotifierTray*>(data)->_registered = true;
          g_variant_unref(reply);
        }
      },
      this);
}

void StatusNotifierTray::emitItemSignal(const char* name) {
  if (_bus == nullptr) return;
  g_dbus_connection_emit_signal(_bus, nullptr, kItemPath, kItemInterface, name, nullptr, nullptr);
}

void StatusNotifierTray::updateFallback() {
  // Without an old-style tray the stand-in would be an X window nobody shows,
  // and most of what the tray costs; it is made once such a tray runs, and
  // then kept (it docks again by itself when that tray restarts).
  const bool wanted =
      !_watcherPresent && !_iconPath.empty() && (_fallback || _xembedTray.present());
  if (wanted && !_fallback && icon() != nullptr) {
    // From the icon loaded at tray size, not the file: the logo file is drawn
    // large and would stay in memory at full size.
    _fallback = std::make_unique<XEmbedStatusIcon>(
        icon(), _toolTip,
        XEmbedStatusIcon::Handlers{
            [this] {
              if (_onActivate) _onActivate();
            },
            [this]() -> const std::vector<vimo::platform::TrayMenuItem>& { return _items; },
            [this](const std::string& key) {
              if (_onItem) _onItem(key);
            }});
  } else if (!wanted && _fallback) {
    _fallback.reset();
  }
}

namespace {

// A file that can be read and, for a .png name, starts with the PNG signature.
bool looksLikeAnImage(const std::string& path, GError** error) {
  GFile* file = g_file_new_for_path(path.c_str());
  GFileInputStream* stream = g_file_read(file, nullptr, error);
  g_object_unref(file);
  if (stream == nullptr) return false;
  static constexpr guchar kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  guchar head[sizeof kSignature] = {};
  gsize read = 0;
  const bool ok =
      g_input_stream_read_all(G_INPUT_STREAM(stream), head, sizeof head, &read, nullptr, error);
  g_object_unref(stream);
  if (!ok) return false;
  return !g_str_has_suffix(path.c_str(), ".png") ||
         (read == sizeof kSignature && std::memcmp(head, kSignature, sizeof head) == 0);
}

}  // namespace

void StatusNotifierTray::setIcon(const std::string& absolutePath) {
  // Checked now, decoded when a tray first shows it: on a desktop without a
  // tray the image decoder is never paged in.
  GError* error = nullptr;
  if (!looksLikeAnImage(absolutePath, &error)) {
    std::string message = error != nullptr ? error->message : absolutePath + ": not a PNG image";
    g_clear_error(&error);
    throw std::runtime_error("tray icon: " + message);
  }
  _iconPath = absolutePath;
  if (_icon != nullptr) g_object_unref(_icon);
  _icon = nullptr;
  emitItemSignal("NewIcon");
  if (_fallback) _fallback->setPicture(icon());
  updateFallback();
}

GdkPixbuf* StatusNotifierTray::icon() {
  if (_icon == nullptr && !_iconPath.empty()) {
    // A file that looked right but does not decode leaves the tray without a
    // picture, as a missing tray would: the tray is never worth a failure.
    _icon = loadIcon(_iconPath, 64, nullptr);
  }
  return _icon;
}

void StatusNotifierTray::setToolTip(const std::string& text) {
  _toolTip = text;
  emitItemSignal("NewToolTip");
  if (_fallback) _fallback->setToolTip(text);
}

void StatusNotifierTray::setMenu(std::vector<vimo::platform::TrayMenuItem> items) {
  _items = std::move(items);
  if (_menuServer != nullptr) publishMenu();
}

namespace {

// A menu label is shown as written: the menu protocol reads "_" as the mark of
// an access key, so "client_site" would show as "clientsite" unless doubled.
std::string literalMenuLabel(const std::string& label) {
  std::string literal;
  for (const char c : label) {
    literal += c;
    if (c == '_') literal += '_';
  }
  return literal;
}

}  // namespace

void StatusNotifierTray::publishMenu() {
  // Served only once a host can ask for it: most desktops without a watcher
  // never do, and the menu server is most of what the tray costs at start.
  if (_menuServer == nullptr) _menuServer = dbusmenu_server_new(kMenuPath);
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  for (const auto& item : _items) {
    DbusmenuMenuitem* entry = dbusmenu_menuitem_new();
    if (item.separator) {
      dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_TYPE, "separator");
    } else {
      dbusmenu_menuitem_property_set(entry, DBUSMENU_MENUITEM_PROP_LABEL,
                                     literalMenuLabel(item.label).c_str());
      g_object_set_data_full(G_OBJECT(entry), "vimo-key", g_strdup(item.key.c_str()), g_free);
      g_signal_connect(entry, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(+[](DbusmenuMenuitem* menuItem, guint, gpointer data) {
                         auto* self = static_cast<StatusNotifierTray*>(data);
                         const char* key = static_cast<const char*>(
                             g_object_get_data(G_OBJECT(menuItem), "vimo-key"));
                         if (self->_onItem && key != nullptr) self->_onItem(key);
                       }),
                       this);
    }
    dbusmenu_menuitem_child_append(root, entry);
    g_object_unref(entry);
  }
  dbusmenu_server_set_root(_menuServer, root);
  g_object_unref(root);
}

void StatusNotifierTray::setActivateHandler(std::function<void()> onActivate) {
  _onActivate = std::move(onActivate);
}

void StatusNotifierTray::setMenuHandler(std::function<void(const std::string& key)> onItem) {
  _onItem = std::move(onItem);
}

bool StatusNotifierTray::hasHost() const {
  if (_watcherPresent) return true;
  return _fallback && _fallback->embedded();
}
