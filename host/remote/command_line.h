#pragma once

#include <string>
#include <vector>

#include "protocol/remote_control.h"

// What a launch was asked to do, read from its arguments (without the
// program's name). Pure, so every spelling is tested without a desktop.
struct ParsedCommandLine {
  enum class Kind {
    launch,  // no command: start, or bring the running window to the front
    help,
    version,
    status,      // print the running instance's status; never starts one
    request,     // forward `request` to the running instance
    service,     // started by D-Bus activation: GApplication's own handling
    usageError,  // `error` says what is wrong
    report,      // the application library writes a report; no instance needed
  };

  Kind kind = Kind::launch;
  bool json = false;
  vimo::protocol::RemoteRequest request;
  std::string error;
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
extern const char* const kCommandLineUsage;

// The exit statuses scripts can tell apart.
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNotRunning = 3;
