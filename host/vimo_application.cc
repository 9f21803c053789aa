#include "host/vimo_application.h"

#include <glib-unix.h>
#include <gtkmm/main.h>
#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "host/application_id.h"
#include "host/host_parts.h"
#include "host/idle_plugin/vimo_vimo_idle_plugin.h"
#include "host/plugin_registrant.h"
#include "host/plugins/png_icon.h"
#include "host/remote/command_line_dispatch.h"
#include "host/remote/dbus_remote_control.h"
#include "host/start_up_memory.h"
#include "vimo/engine/engine_view.h"

// Xlib macros clash with gtkmm names, so the X11 header comes last.
#include <gdk/gdkx.h>

struct _VimoApplication {
  GtkApplication parent_instance;
  gchar** entry_point_arguments;
  // Everything the host keeps for its run (host/host_parts.h).
  HostParts* parts;
  // SIGTERM, SIGINT and SIGHUP, heard on the main loop.
  guint signal_sources[3];
  gboolean quit_signalled;
};

G_DEFINE_TYPE(VimoApplication, vimo_application, GTK_TYPE_APPLICATION)

namespace {

// Other X11 window managers draw their own title bar; a header bar would give
// the window two.
bool use_header_bar(GtkWindow* window) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gtk_window_get_screen(window);
  if (GDK_IS_X11_SCREEN(screen)) {
    const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
    if (g_strcmp0(wm_name, "GNOME Shell") != 0) return false;
  }
#endif
  return true;
}

}  // namespace

// A second launch reaches the running instance as an activation: it brings
// the one window back, from the tray or iconified, instead of starting a
// second tracker on the same data.
static void present_existing_window(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_deiconify(window);
  gtk_window_present(window);
}

// The window's icon, from the program's own icon files at the sizes window
// managers show. Not by its themed name: resolving a name loads the desktop's
// icon themes, costly for a picture this small (docs/measuring.md). The build
// tree and an unpacked package carry the same files as an installed prefix.
static void use_own_icon(const vimo::engine::EngineProject& project) {
  GList* icons = nullptr;
  for (const auto& theme : {project.assetsPath() / "assets" / "icons" / "hicolor",
                            project.assetsPath().parent_path() / "icons" / "hicolor"}) {
    for (const int size : {16, 32, 48, 64}) {
      const auto name = std::to_string(size) + "x" + std::to_string(size);
      const auto file = theme / name / "apps" / (std::string(VIMO_APPLICATION_ID) + ".png");
      if (GdkPixbuf* icon = loadIcon(file.string(), size, nullptr))
        icons = g_list_append(icons, icon);
    }
    if (icons != nullptr) break;
  }
  if (icons == nullptr) return;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

static void vimo_application_activate(GApplication* application) {
  VimoApplication* self = VIMO_APPLICATION(application);
  if (GtkWindow* existing = gtk_application_get_active_window(GTK_APPLICATION(application))) {
    present_existing_window(existing);
    return;
  }
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

  if (use_header_bar(window)) {
    GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
    gtk_widget_show(GTK_WIDGET(header_bar));
    gtk_header_bar_set_title(header_bar, "Vimo-vimo");
    gtk_header_bar_set_show_close_button(header_bar, TRUE);
    gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
  } else {
    gtk_window_set_title(window, "Vimo-vimo");
  }

  auto project = vimo::engine::EngineProject::besideExecutable();
  use_own_icon(project);
  gtk_window_set_default_size(window, 1280, 720);
  return_freed_start_up_memory_once_settled(GTK_WIDGET(window));
  gtk_widget_show(GTK_WIDGET(window));

  std::vector<std::string> arguments;
  for (gchar** arg = self->entry_point_arguments; arg != nullptr && *arg != nullptr; ++arg) {
    arguments.emplace_back(*arg);
  }
  project.setEntryPointArguments(std::move(arguments));

  // The window owns the view from here on (a floating reference taken by add).
  auto* view = Gtk::manage(new vimo::engine::EngineView(std::move(project)));
  view->show();
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view->gobj()));

  vimo_register_plugins(*view, self->parts->remote);
  self->parts->idle = vimo_vimo_idle_plugin_register(&view->messenger());
}

// Help, version, status and wrong usage are answered by this process alone
// (see host/remote/command_line_dispatch.h); everything else goes the
// GApplication way: to the running instance's command line handler, or to
// this one's when none runs.
static gboolean vimo_application_local_command_line(GApplication* application, gchar*** arguments,
                                                    int* exit_status) {
  VimoApplication* self = VIMO_APPLICATION(application);
  if (const auto answered = answerLocally(*arguments)) {
    *exit_status = *answered;
    return TRUE;
  }
  self->entry_point_arguments = g_strdupv(*arguments + 1);
  return G_APPLICATION_CLASS(vimo_application_parent_class)
      ->local_command_line(application, arguments, exit_status);
}

static int vimo_application_command_line(GApplication* application,
                                         GApplicationCommandLine* command_line) {
  return answerForwardedCommandLine(application, *VIMO_APPLICATION(application)->parts->remote,
                                    command_line);
}

template <vimo::protocol::RemoteCommand command>
static void on_action(GSimpleAction*, GVariant*, gpointer self) {
  vimo::protocol::RemoteRequest request;
  request.command = command;
  submitRequest(G_APPLICATION(self), *VIMO_APPLICATION(self)->parts->remote, request, nullptr);
}

// The application's actions, exported on the session bus by GApplication:
// `gapplication action app.vimovimo.VimoVimo toggle` and desktop shells use them.
static void add_actions(GApplication* application) {
  using vimo::protocol::RemoteCommand;
  static const GActionEntry entries[] = {
      {"start", on_action<RemoteCommand::start>, nullptr, nullptr, nullptr, {}},
      {"stop", on_action<RemoteCommand::stop>, nullptr, nullptr, nullptr, {}},
      {"toggle", on_action<RemoteCommand::toggle>, nullptr, nullptr, nullptr, {}},
      {"show", on_action<RemoteCommand::show>, nullptr, nullptr, nullptr, {}},
      {"quit", on_action<RemoteCommand::quit>, nullptr, nullptr, nullptr, {}},
  };
  g_action_map_add_action_entries(G_ACTION_MAP(application), entries, G_N_ELEMENTS(entries),
                                  application);
}

static gboolean vimo_application_dbus_register(GApplication* application,
                                               GDBusConnection* connection,
                                               const gchar* object_path, GError** error) {
  if (!G_APPLICATION_CLASS(vimo_application_parent_class)
           ->dbus_register(application, connection, object_path, error)) {
    return FALSE;
  }
  return VIMO_APPLICATION(application)->parts->remote->exportOn(connection, object_path, error);
}

static void vimo_application_dbus_unregister(GApplication* application, GDBusConnection* connection,
                                             const gchar* object_path) {
  VIMO_APPLICATION(application)->parts->remote->unexport();
  G_APPLICATION_CLASS(vimo_application_parent_class)
      ->dbus_unregister(application, connection, object_path);
}

// A logout (SIGTERM, or SIGHUP when the terminal goes) and Ctrl+C quit as the
// tray's Quit does, so the open session is stored to the second. Heard as a
// source on the main loop: the work runs there, not in a signal handler. A
// second signal, or one before there is a window, ends the program at once.
static gboolean on_quit_signal(gpointer data) {
  VimoApplication* self = VIMO_APPLICATION(data);
  GApplication* application = G_APPLICATION(self);
  if (self->quit_signalled || !hasWindow(application)) {
    g_application_quit(application);
    return G_SOURCE_CONTINUE;
  }
  self->quit_signalled = TRUE;
  vimo::protocol::RemoteRequest request;
  request.command = vimo::protocol::RemoteCommand::quit;
  submitRequest(application, *self->parts->remote, request, nullptr);
  return G_SOURCE_CONTINUE;
}

static void vimo_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(vimo_application_parent_class)->startup(application);
  add_actions(application);
  VimoApplication* self = VIMO_APPLICATION(application);
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  for (std::size_t i = 0; i < G_N_ELEMENTS(signals); ++i) {
    self->signal_sources[i] = g_unix_signal_add(signals[i], on_quit_signal, self);
  }
}

static void vimo_application_shutdown(GApplication* application) {
  VimoApplication* self = VIMO_APPLICATION(application);
  for (auto& source : self->signal_sources) {
    if (source != 0) g_source_remove(source);
    source = 0;
  }
  G_APPLICATION_CLASS(vimo_application_parent_class)->shutdown(application);
}

static void vimo_application_dispose(GObject* object) {
  VimoApplication* self = VIMO_APPLICATION(object);
  g_clear_pointer(&self->entry_point_arguments, g_strfreev);
  G_OBJECT_CLASS(vimo_application_parent_class)->dispose(object);
}

static void vimo_application_finalize(GObject* object) {
  delete VIMO_APPLICATION(object)->parts;
  G_OBJECT_CLASS(vimo_application_parent_class)->finalize(object);
}

static void vimo_application_class_init(VimoApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = vimo_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = vimo_application_local_command_line;
  G_APPLICATION_CLASS(klass)->command_line = vimo_application_command_line;
  G_APPLICATION_CLASS(klass)->dbus_register = vimo_application_dbus_register;
  G_APPLICATION_CLASS(klass)->dbus_unregister = vimo_application_dbus_unregister;
  G_APPLICATION_CLASS(klass)->startup = vimo_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = vimo_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = vimo_application_dispose;
  G_OBJECT_CLASS(klass)->finalize = vimo_application_finalize;
}

static void vimo_application_init(VimoApplication* self) {
  self->entry_point_arguments = nullptr;
  for (auto& source : self->signal_sources) source = 0;
  self->quit_signalled = FALSE;
  self->parts = new HostParts();
}

VimoApplication* vimo_application_new() {
  g_set_prgname(VIMO_APPLICATION_ID);
  // The view is a gtkmm widget; gtkmm must know its types before the first one.
  Gtk::Main::init_gtkmm_internals();
  // One instance per desktop session: a later launch hands its command line
  // to this one.
  return VIMO_APPLICATION(g_object_new(vimo_application_get_type(), "application-id",
                                       VIMO_APPLICATION_ID, "flags",
                                       G_APPLICATION_HANDLES_COMMAND_LINE, nullptr));
}

gchar** vimo_application_get_arguments(VimoApplication* self) {
  return self->entry_point_arguments;
}
