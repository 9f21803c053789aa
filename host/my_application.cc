#include "host/my_application.h"

#include <gtkmm/main.h>

#include <string>
#include <vector>

#include "host/application_id.h"
#include "host/idle_plugin/vimo_vimo_idle_plugin.h"
#include "host/plugins/png_icon.h"
#include "host/plugin_registrant.h"
#include "vimo/engine/engine_view.h"

// Xlib macros clash with gtkmm names, so the X11 header comes last.
#include <gdk/gdkx.h>

struct _MyApplication {
  GtkApplication parent_instance;
  gchar** entry_point_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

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
// icon themes, 2 MB more resident for a picture of a few kilobytes. The build
// tree and an unpacked package carry the same files as an installed prefix.
static void use_own_icon(const vimo::engine::EngineProject& project) {
  GList* icons = nullptr;
  for (const auto& theme : {project.assetsPath() / "assets" / "icons" / "hicolor",
                            project.assetsPath().parent_path() / "icons" / "hicolor"}) {
    for (const int size : {16, 32, 48, 64}) {
      const auto name = std::to_string(size) + "x" + std::to_string(size);
      const auto file = theme / name / "apps" / (std::string(VIMO_APPLICATION_ID) + ".png");
      if (GdkPixbuf* icon = loadIcon(file.string(), size, nullptr)) icons = g_list_append(icons, icon);
    }
    if (icons != nullptr) break;
  }
  if (icons == nullptr) return;
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

static void my_application_activate(GApplication* application) {
  MyApplication* self = MY_APPLICATION(application);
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

  vimo_register_plugins(*view);
  vimo_vimo_idle_plugin_register(&view->messenger());

  gtk_widget_grab_focus(GTK_WIDGET(view->gobj()));
}

// --help and --version answer here and end the launch: no window, no
// contact with a running instance.
static bool answered_on_the_command_line(gchar** arguments, int* exit_status) {
  for (gchar** arg = arguments + 1; *arg != nullptr; ++arg) {
    if (g_strcmp0(*arg, "--help") == 0 || g_strcmp0(*arg, "-h") == 0) {
      g_print(
          "Usage: vimo-vimo [--help] [--version]\n"
          "\n"
          "A desktop time tracker with break reminders. Starting it again brings\n"
          "the running window to the front.\n"
          "\n"
          "Options:\n"
          "  -h, --help   show this help and exit\n"
          "  --version    show the version and exit\n"
          "\n"
          "See vimo-vimo(1) for the files it keeps and the environment it reads.\n");
      *exit_status = 0;
      return true;
    }
    if (g_strcmp0(*arg, "--version") == 0) {
      g_print("vimo-vimo %s\n", VIMO_VERSION);
      *exit_status = 0;
      return true;
    }
  }
  return false;
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
  MyApplication* self = MY_APPLICATION(application);
  if (answered_on_the_command_line(*arguments, exit_status)) return TRUE;
  // Everything after the program name goes to the application unchanged.
  self->entry_point_arguments = g_strdupv(*arguments + 1);

  g_autoptr(GError) error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    g_warning("Failed to register: %s", error->message);
    *exit_status = 1;
    return TRUE;
  }

  g_application_activate(application);
  *exit_status = 0;
  return TRUE;
}

static void my_application_startup(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
  G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
  MyApplication* self = MY_APPLICATION(object);
  g_clear_pointer(&self->entry_point_arguments, g_strfreev);
  G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
  G_APPLICATION_CLASS(klass)->activate = my_application_activate;
  G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
  G_APPLICATION_CLASS(klass)->startup = my_application_startup;
  G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
  G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) { self->entry_point_arguments = nullptr; }

MyApplication* my_application_new() {
  g_set_prgname(VIMO_APPLICATION_ID);
  // The view is a gtkmm widget; gtkmm must know its types before the first one.
  Gtk::Main::init_gtkmm_internals();
  // One instance per desktop session: a later launch activates this one.
  return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id",
                                     VIMO_APPLICATION_ID, "flags", G_APPLICATION_DEFAULT_FLAGS,
                                     nullptr));
}

gchar** my_application_get_arguments(MyApplication* self) { return self->entry_point_arguments; }
