#pragma once

#include <gtk/gtk.h>

G_BEGIN_DECLS

G_DECLARE_FINAL_TYPE(VimoApplication, vimo_application, VIMO, APPLICATION, GtkApplication)

// The application object: one per desktop session; a later launch hands its
// command line to the running one.
VimoApplication* vimo_application_new();

// The arguments after the program name, as stored by the command-line handler;
// NULL before it ran.
gchar** vimo_application_get_arguments(VimoApplication* self);

G_END_DECLS
