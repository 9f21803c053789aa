#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

G_DECLARE_FINAL_TYPE(MyApplication, my_application, MY, APPLICATION, GtkApplication)

// The application object: one per desktop session; a later launch hands its
// command line to the running one.
MyApplication* my_application_new();

// The arguments after the program name, as stored by the command-line handler;
// NULL before it ran.
gchar** my_application_get_arguments(MyApplication* self);

G_END_DECLS
