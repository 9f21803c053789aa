#pragma once

// How the application asks the host program to start afresh: it starts the
// program again with this variable naming its own process, and the new
// process waits for that one to end before it claims the one instance.
// Both sides include this header, so the name can never drift apart.
namespace vimo::protocol {

inline constexpr const char* kWaitForProcess = "VIMO_WAIT_FOR_PID";

}  // namespace vimo::protocol
