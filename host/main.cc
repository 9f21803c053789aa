#include <glib.h>

#include "host/my_application.h"

int main(int argc, char** argv) {
  // The toolkit's own dark theme from the start. Asked for only once the
  // window exists, GTK would parse the light theme first and keep both for the
  // program's life (a quarter of a megabyte). A theme the user names wins.
  // Set before any thread exists; a program this one launches would inherit
  // it, so a launcher added later should drop it from the child's environment.
  g_setenv("GTK_THEME", "Adwaita:dark", FALSE);
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
