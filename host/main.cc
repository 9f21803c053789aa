#include <glib.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/my_application.h"

namespace {

bool processIsGone(pid_t pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  // An ended process its parent has not yet reaped still answers kill().
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  for (int i = 0; i < 3 && stat >> field; ++i) {
  }
  return field == "Z";
}

// A restart (after a restore) starts this program while the old instance is
// still ending; the one-instance rule would hand this launch to it. Waits,
// a few seconds at most, until it is gone.
void waitForThePreviousInstance() {
  const char* value = g_getenv("VIMO_WAIT_FOR_PID");
  if (value == nullptr) return;
  const pid_t pid = static_cast<pid_t>(std::strtol(value, nullptr, 10));
  g_unsetenv("VIMO_WAIT_FOR_PID");
  if (pid <= 1) return;
  for (int i = 0; i < 200 && !processIsGone(pid); ++i) g_usleep(50'000);
}

}  // namespace

int main(int argc, char** argv) {
  waitForThePreviousInstance();
  // The toolkit's own dark theme from the start. Asked for only once the
  // window exists, GTK would parse the light theme first and keep both for the
  // program's life (a quarter of a megabyte). A theme the user names wins.
  // Set before any thread exists; a program this one launches would inherit
  // it, so a launcher added later should drop it from the child's environment.
  g_setenv("GTK_THEME", "Adwaita:dark", FALSE);
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
