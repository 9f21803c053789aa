#pragma once

#include <memory>

#include "host/remote/dbus_remote_control.h"

// Every object the host program keeps for its whole run, with its owner and
// the order it goes. The GApplication (VimoApplication) owns this one struct
// from its init to its finalize; nothing else of the host outlives a call
// but what is listed here.
//
// Made with the GApplication, before any window:
// - the remote control's D-Bus end (`remote`): a second launch's command
//   line and the quit signals reach the running program through it. Shared
//   with the application library's remote control controller, which goes
//   with the application first.
//
// Made when the window is first activated, owned by GTK and the engine:
// - the window (GTK's, through the GtkApplication) owns the engine view
//   (`vimo::engine::EngineView`), which owns the messenger, the plugins'
//   services (`PlatformServices`: window manager, tray, file dialogs, global
//   shortcuts) and what the application library's entry point hands it to
//   retain: the application (`vimo::Application`, app/main/start_up.h, the
//   library's own list, with its two worker threads). The window goes at
//   the GApplication's shutdown, and with it all of these, before this
//   struct.
// - the idle and power channels' state (`idle`): the idle sources and the
//   D-Bus subscriptions for sleep and the screen lock. Its channel handlers,
//   held by the messenger, reach it weakly.
//
// Torn down in finalize, in reverse order of the members.
struct HostParts {
  std::shared_ptr<DbusRemoteControl> remote = std::make_shared<DbusRemoteControl>();
  std::shared_ptr<void> idle;
};
