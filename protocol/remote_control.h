#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Control from outside the window: the command line of a second launch, the
// application's D-Bus actions and its status interface. The host receives them
// and hands them to the application through this interface; the application
// answers with the tracking status. Both sides include this header, so the
// names can never drift apart.
namespace vimo::protocol {

// On the application's object path, beside GApplication's own interfaces.
inline constexpr const char* kStatusInterface = "app.vimovimo.VimoVimo.Tracking";

// awayKeep and awayLeave answer for the open session's last absence: counted
// as work, or left out. configureSync sets the sync folder and the device's
// name, each when given.
// moveStart moves the open session's start back to `since`.
enum class RemoteCommand {
  start,
  stop,
  toggle,
  show,
  quit,
  awayKeep,
  awayLeave,
  configureSync,
  moveStart,
  setWords
};

// When the person started working: "20m" ago, or "09:40" today.
struct SinceWhen {
  enum class Kind { ago, clockTime };
  Kind kind = Kind::ago;
  // ago: how long before now; clockTime: how long after local midnight.
  std::int64_t seconds = 0;

  friend bool operator==(const SinceWhen&, const SinceWhen&) = default;
};

struct RemoteRequest {
  RemoteCommand command = RemoteCommand::show;
  // Only with start; empty for none.
  std::string project;
  std::string task;
  // Only with configureSync: a folder (an absolute path; "" turns sync off)
  // and a name for this device.
  std::optional<std::string> syncFolder;
  std::optional<std::string> deviceName;
  // With start (the session starts then) and moveStart.
  std::optional<SinceWhen> since;
  // With start and setWords: the open session's note (replaced when given,
  // "" clears it), tags added and tags taken away.
  std::optional<std::string> note{};
  std::vector<std::string> tags{};
  std::vector<std::string> untags{};

  friend bool operator==(const RemoteRequest&, const RemoteRequest&) = default;
};

struct RemoteStatus {
  // "stopped", "running" or "paused".
  std::string status = "stopped";
  std::int64_t activeSeconds = 0;
  std::int64_t idleSeconds = 0;
  std::int64_t todaySeconds = 0;
  // Empty when the session has none.
  std::string project;
  std::string task;
  // Sync: the other devices seen in the folder, by name, and when their data
  // last changed what this one shows (seconds since the epoch; 0: never).
  std::vector<std::string> syncDevices;
  std::int64_t lastReceivedSeconds = 0;
  // What the open session is for.
  std::string note{};
  std::vector<std::string> tags{};

  friend bool operator==(const RemoteStatus&, const RemoteStatus&) = default;
};

class RemoteControl {
 public:
  // Called once per request: with nothing when it was carried out, with a
  // message for the person who asked when it was refused.
  using Reply = std::function<void(std::optional<std::string> error)>;
  using Handler = std::function<void(const RemoteRequest& request, Reply reply)>;

  virtual ~RemoteControl() = default;
  // Requests that arrived before a handler was set are handed to it now, in order.
  virtual void setHandler(Handler handler) = 0;
  // Read whenever someone asks for the status; must be cheap.
  virtual void setStatusSource(std::function<RemoteStatus()> source) = 0;
  // The status, project or task changed: tells whoever listens.
  virtual void statusChanged() = 0;
};

}  // namespace vimo::protocol
