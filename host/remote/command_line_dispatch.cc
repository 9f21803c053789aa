#include "host/remote/command_line_dispatch.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/application_id.h"
#include "host/remote/status_report.h"
#include "vimo/engine/engine_project.h"

namespace {

std::vector<std::string> argumentsAfterTheName(gchar** arguments) {
  std::vector<std::string> after;
  for (gchar** arg = arguments + 1; arg != nullptr && *arg != nullptr; ++arg)
    after.emplace_back(*arg);
  return after;
}

// Prints the running instance's status; never starts one.
int printStatus(bool json) {
  try {
    const auto status = queryRunningStatus(VIMO_APPLICATION_ID);
    if (!status) {
      // A status bar runs this every few seconds and hides a module whose
      // command fails: the JSON form says "not running" and succeeds, so the
      // module stays and its click can start the program.
      if (json) {
        g_print("%s\n", notRunningJson().c_str());
        return 0;
      }
      g_print("not running\n");
      return kExitNotRunning;
    }
    // As it is, in UTF-8: names are the user's own, and g_print would turn
    // every letter outside the terminal's character set into "?" for the
    // status bars that read this line.
    const auto line = (json ? statusJson(*status) : statusLine(*status)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
  } catch (const std::exception& e) {
    g_printerr("vimo-vimo: the running instance did not answer: %s\n", e.what());
    return kExitRefused;
  }
}

// Work the application library does for the command line, in this process:
// the library is loaded here as the window would load it.
int runInApplicationLibrary(const std::vector<std::string>& arguments) {
  try {
    return vimo::engine::EngineProject::besideExecutable().runCommandLineWork(arguments);
  } catch (const std::exception& e) {
    g_printerr("vimo-vimo: %s\n", e.what());
    return kExitRefused;
  }
}

}  // namespace

std::optional<int> answerLocally(gchar** arguments) {
  const auto parsed = parseCommandLine(argumentsAfterTheName(arguments));
  switch (parsed.kind) {
    case ParsedCommandLine::Kind::help:
      // As it is, in UTF-8: g_print would turn "·" into "?" under a locale
      // the program never set (C.UTF-8 included).
      std::fputs(kCommandLineUsage, stdout);
      return 0;
    case ParsedCommandLine::Kind::version:
      g_print("vimo-vimo %s\n", VIMO_VERSION);
      return 0;
    case ParsedCommandLine::Kind::usageError:
      g_printerr("vimo-vimo: %s\nTry 'vimo-vimo --help'.\n", parsed.error.c_str());
      return kExitUsage;
    case ParsedCommandLine::Kind::status:
      return printStatus(parsed.json);
    case ParsedCommandLine::Kind::report:
      return runInApplicationLibrary(argumentsAfterTheName(arguments));
    case ParsedCommandLine::Kind::launch:
    case ParsedCommandLine::Kind::request:
    case ParsedCommandLine::Kind::service:
      break;
  }
  return std::nullopt;
}

bool hasWindow(GApplication* application) {
  return gtk_application_get_active_window(GTK_APPLICATION(application)) != nullptr;
}

void submitRequest(GApplication* application, DbusRemoteControl& remote,
                   const vimo::protocol::RemoteRequest& request, GApplicationCommandLine* asker) {
  if (request.command == vimo::protocol::RemoteCommand::show) {
    g_application_activate(application);
    return;
  }
  if (request.command == vimo::protocol::RemoteCommand::start ||
      request.command == vimo::protocol::RemoteCommand::toggle ||
      request.command == vimo::protocol::RemoteCommand::configureSync) {
    // An existing window stays where it is, hidden in the tray or not.
    if (!hasWindow(application)) g_application_activate(application);
  } else if (!hasWindow(application)) {
    if (asker != nullptr) {
      g_application_command_line_printerr(asker, "not running\n");
      g_application_command_line_set_exit_status(asker, kExitNotRunning);
    }
    return;
  }
  if (asker != nullptr) g_object_ref(asker);
  remote.submit(request, [asker](std::optional<std::string> error) {
    if (asker == nullptr) {
      if (error) g_printerr("vimo-vimo: %s\n", error->c_str());
      return;
    }
    if (error) {
      g_application_command_line_printerr(asker, "vimo-vimo: %s\n", error->c_str());
      g_application_command_line_set_exit_status(asker, kExitRefused);
    }
    g_object_unref(asker);
  });
}

int answerForwardedCommandLine(GApplication* application, DbusRemoteControl& remote,
                               GApplicationCommandLine* commandLine) {
  gchar** arguments = g_application_command_line_get_arguments(commandLine, nullptr);
  const auto parsed = parseCommandLine(argumentsAfterTheName(arguments));
  g_strfreev(arguments);
  switch (parsed.kind) {
    case ParsedCommandLine::Kind::request: {
      auto request = parsed.request;
      // A folder given as "Sync" or "./Sync" is the asker's, wherever this
      // instance was started.
      if (request.syncFolder && !request.syncFolder->empty() &&
          !g_path_is_absolute(request.syncFolder->c_str())) {
        if (const gchar* cwd = g_application_command_line_get_cwd(commandLine)) {
          gchar* absolute = g_build_filename(cwd, request.syncFolder->c_str(), nullptr);
          gchar* canonical = g_canonicalize_filename(absolute, nullptr);
          request.syncFolder = canonical;
          g_free(canonical);
          g_free(absolute);
        }
      }
      submitRequest(application, remote, request, commandLine);
      break;
    }
    case ParsedCommandLine::Kind::usageError:
      // The asking process checked its arguments already; an older or newer
      // program may still send what this one does not know.
      g_application_command_line_printerr(commandLine, "vimo-vimo: %s\n", parsed.error.c_str());
      g_application_command_line_set_exit_status(commandLine, kExitUsage);
      break;
    default:
      g_application_activate(application);
      break;
  }
  // An answer that came at once has set the status already.
  return g_application_command_line_get_exit_status(commandLine);
}
