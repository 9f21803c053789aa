#include "host/plugins/gtk_window_manager.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>

#include <vector>

namespace {

// One window property of the given type, as 32-bit items (X hands them back
// in longs). Empty where the window or the property is gone.
std::vector<unsigned long> windowProperty(GdkDisplay* display, Window window, const char* name,
                                          Atom type) {
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  // The focused window may close between the two questions: the error of a
  // vanished window is expected and must not end the program.
  gdk_x11_display_error_trap_push(display);
  const int status =
      XGetWindowProperty(x, window, gdk_x11_get_xatom_by_name_for_display(display, name), 0, 64,
                         False, type, &actualType, &format, &count, &remaining, &data);
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  std::vector<unsigned long> items;
  if (!failed && status == Success && data != nullptr && format == 32 && actualType == type) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

}  // namespace

GtkWindowManager::GtkWindowManager(GtkWindow* window) : _window(window) {
  g_object_add_weak_pointer(G_OBJECT(_window), reinterpret_cast<gpointer*>(&_window));
  _deleteHandler = g_signal_connect(_window, "delete-event", G_CALLBACK(onDeleteEvent), this);
  // Every way of hiding and showing again (the tray, --show, a second launch)
  // goes through these signals, so the window comes back where it was.
  _hideHandler = g_signal_connect(_window, "hide", G_CALLBACK(onHide), this);
  _showHandler = g_signal_connect(_window, "show", G_CALLBACK(onShow), this);
}

void GtkWindowManager::onHide(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<GtkWindowManager*>(data);
  // Asked of the server: GTK's own idea of the position misses moves made
  // by the window manager or the person. The frame's corner, as
  // gtk_window_move takes it.
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr) return;
  int x = 0;
  int y = 0;
  gdk_window_get_root_origin(window, &x, &y);
  self->_hiddenAt.emplace(x, y);
}

// Before the window is mapped: the position goes with the map request.
void GtkWindowManager::onShow(GtkWidget* widget, gpointer data) {
  auto* self = static_cast<GtkWindowManager*>(data);
  if (!self->_hiddenAt) return;
  gtk_window_move(GTK_WINDOW(widget), self->_hiddenAt->first, self->_hiddenAt->second);
  self->_hiddenAt.reset();
}

GtkWindowManager::~GtkWindowManager() {
  if (_window != nullptr) {
    g_signal_handler_disconnect(_window, _deleteHandler);
    g_signal_handler_disconnect(_window, _hideHandler);
    g_signal_handler_disconnect(_window, _showHandler);
    g_object_remove_weak_pointer(G_OBJECT(_window), reinterpret_cast<gpointer*>(&_window));
  }
}

gboolean GtkWindowManager::onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkWindowManager*>(data);
  if (!self->_preventClose) return FALSE;
  // Later, on the loop: the handler may end up destroying this very window.
  if (self->_onCloseRequested) {
    auto handler = self->_onCloseRequested;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer h) -> gboolean {
          (*static_cast<std::function<void()>*>(h))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(handler),
        [](gpointer h) { delete static_cast<std::function<void()>*>(h); });
  }
  return TRUE;
}

void GtkWindowManager::restoreNormalState() {
  if (_window == nullptr) return;
  gtk_window_unfullscreen(_window);
  gtk_window_unmaximize(_window);
  gtk_window_deiconify(_window);
}

void GtkWindowManager::setSize(int width, int height) {
  if (_window == nullptr) return;
  gtk_window_resize(_window, width, height);
}

void GtkWindowManager::setMinimumSize(int width, int height) {
  if (_window == nullptr) return;
  GdkGeometry geometry{};
  geometry.min_width = width;
  geometry.min_height = height;
  gtk_window_set_geometry_hints(_window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void GtkWindowManager::move(int x, int y) {
  if (_window != nullptr) gtk_window_move(_window, x, y);
}

void GtkWindowManager::setTitle(const std::string& title) {
  if (_window == nullptr) return;
  gtk_window_set_title(_window, title.c_str());
  if (GtkWidget* bar = gtk_window_get_titlebar(_window); bar != nullptr && GTK_IS_HEADER_BAR(bar)) {
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), title.c_str());
  }
}

void GtkWindowManager::show() {
  if (_window == nullptr) return;
  gtk_window_deiconify(_window);
  gtk_widget_show(GTK_WIDGET(_window));
}

void GtkWindowManager::focus() {
  if (_window != nullptr) gtk_window_present(_window);
}

void GtkWindowManager::hide() {
  if (_window != nullptr) gtk_widget_hide(GTK_WIDGET(_window));
}

void GtkWindowManager::iconify() {
  if (_window != nullptr) gtk_window_iconify(_window);
}

void GtkWindowManager::destroy() {
  if (_window == nullptr) return;
  // The application's own code is on the stack; the window (and the view with
  // the application inside it) goes once control is back on the loop.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer w) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(w));
        return G_SOURCE_REMOVE;
      },
      g_object_ref(_window), g_object_unref);
}

void GtkWindowManager::setPreventClose(bool prevent) { _preventClose = prevent; }

void GtkWindowManager::setCloseRequestHandler(std::function<void()> onCloseRequested) {
  _onCloseRequested = std::move(onCloseRequested);
}

std::vector<vimo::platform::Monitor> GtkWindowManager::monitors() const {
  std::vector<vimo::platform::Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return out;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    out.push_back(
        {{area.x, area.y, area.width, area.height}, gdk_monitor_is_primary(monitor) != 0});
  }
  return out;
}

bool GtkWindowManager::pointerPosition(int& x, int& y) const {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return false;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return true;
}

bool GtkWindowManager::fullscreenWindowHasFocus() const {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  const Window root = GDK_ROOT_WINDOW();
  const auto active = windowProperty(display, root, "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (active.empty() || active.front() == 0) return false;
  const Atom fullscreen =
      gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
  for (unsigned long state : windowProperty(display, active.front(), "_NET_WM_STATE", XA_ATOM)) {
    if (state == fullscreen) return true;
  }
  return false;
}
