#include <glib.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "host/remote/terminal_text.h"
#include "host/vimo_application.h"
#include "protocol/restart_protocol.h"

namespace {

bool processIsGone(pid_t pid) {
  if (kill(pid, 0) != 0) return errno == ESRCH;
  // An ended process its parent has not yet reaped still answers kill(). Its
  // state follows the command name, which is in parentheses and may hold spaces.
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.compare(name_end + 1, 3, " Z ") == 0;
}

// A restart (after a restore) starts this program while the old instance is
// still ending; the one-instance rule would hand this launch to it. Waits,
// a few seconds at most, until it is gone.
void waitForThePreviousInstance() {
  const char* value = g_getenv(vimo::protocol::kWaitForProcess);
  if (value == nullptr) return;
  const pid_t pid = static_cast<pid_t>(std::strtol(value, nullptr, 10));
  g_unsetenv(vimo::protocol::kWaitForProcess);
  if (pid <= 1) return;
  for (int i = 0; i < 200 && !processIsGone(pid); ++i) g_usleep(50'000);
}

}  // namespace

int main(int argc, char** argv) {
  printForTheTerminal();
  waitForThePreviousInstance();
  // The toolkit's own dark theme from the start. Asked for only once the
  // window exists, GTK would parse the light theme first and keep both for the
  // program's life (docs/measuring.md). A theme the user names wins.
  // Set before any thread exists; a program this one launches would inherit
  // it, so a launcher added later should drop it from the child's environment.
  g_setenv("GTK_THEME", "Adwaita:dark", FALSE);
  // GTK's own words follow the interface language, which the application
  // sets in LANGUAGE once it knows it. Made to exist now, before any thread:
  // later it is only replaced in place. Empty means "not set" to gettext.
  g_setenv("LANGUAGE", "", FALSE);
  g_autoptr(VimoApplication) app = vimo_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
