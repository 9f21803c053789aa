/*
 * Starts a second copy of the running executable and then quits this application's main loop. The
 * new process finds this one's id in its environment. The quit comes last, so when the path cannot
 * be resolved or the start fails, the program prints the reason and runs on.
 */
#include "app/core/platform/app_restarter.h"

#include <gio/gio.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "protocol/restart_protocol.h"

namespace vimo {

void ProcessRestarter::restart() {
  std::error_code error;
  const auto program = std::filesystem::canonical("/proc/self/exe", error);
  if (error) {
    g_printerr("vimo: cannot restart: %s\n", error.message().c_str());
    return;
  }
  gchar** environment = g_get_environ();
  // Changes a copy of the environment, not this process's own. The call may move the array, so its
  // result must replace the old pointer.
  environment = g_environ_setenv(environment, protocol::kWaitForProcess,
                                 std::to_string(getpid()).c_str(), TRUE);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  GError* spawnError = nullptr;
  const bool started = g_spawn_async(nullptr, argv, environment, G_SPAWN_DEFAULT, nullptr, nullptr,
                                     nullptr, &spawnError);
  g_strfreev(environment);
  if (!started) {
    g_printerr("vimo: cannot restart: %s\n", spawnError->message);
    g_error_free(spawnError);
    return;
  }
  if (GApplication* application = g_application_get_default()) g_application_quit(application);
}

}  // namespace vimo
