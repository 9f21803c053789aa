#pragma once

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "host/remote/command_line.h"
#include "host/remote/dbus_remote_control.h"
#include "protocol/remote_control.h"

// What the program does with a command line, between parsing it
// (command_line.h) and the tracker that carries out requests.

// In the launching process: help, version, status and wrong usage are
// answered here, with no window and no contact with a running instance beyond
// the status question. Returns the exit status then; nothing when the
// command line is for the running (or starting) instance.
// `arguments` are the program's, its name first.
std::optional<int> answerLocally(gchar** arguments);

// In the instance that runs: a command line forwarded by a later launch (or
// its own). Requests are carried out and their answer sets the asker's exit
// status; anything else brings the window up. Returns the exit status known so far.
int answerForwardedCommandLine(GApplication* application, DbusRemoteControl& remote,
                               GApplicationCommandLine* commandLine);

// Carries out one request in the running instance: start and toggle start the
// program where it only runs as a D-Bus service or was just launched for
// them; stop and quit have nothing to act on without a window. The asker,
// when there is one, waits for the answer: its exit status and message come
// from it.
void submitRequest(GApplication* application, DbusRemoteControl& remote,
                   const vimo::protocol::RemoteRequest& request, GApplicationCommandLine* asker);

// Whether the program shows (or hides in the tray) its window.
bool hasWindow(GApplication* application);
