#pragma once

#include <optional>
#include <string>

#include "protocol/remote_control.h"

// "running 01:02:03 · Project / Task", or "stopped": the one line --status prints.
std::string statusLine(const vimo::protocol::RemoteStatus& status);

// The same as one JSON object, for status-bar modules; a missing project or
// task is null. "text" is the line itself and "class" the status as one word,
// the two members waybar's custom modules read (with "return-type": "json").
std::string statusJson(const vimo::protocol::RemoteStatus& status);

// The object when no instance runs: a status bar shows "not running" and keeps
// its module, whose click can then start the program.
std::string notRunningJson();

// Asks the instance running on the session bus, without starting one: nothing
// when none runs. Throws std::runtime_error when one runs but does not answer.
std::optional<vimo::protocol::RemoteStatus> queryRunningStatus(const char* applicationId);
