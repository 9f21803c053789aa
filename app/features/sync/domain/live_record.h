#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vimo {

// What a device says of itself in its folder's small "live" file, rewritten
// whole at most once a minute while it tracks, and at each start and stop:
// its name, and since when it tracks, if it does. Never a session: a session
// travels once it is stopped, in the change files.
struct LiveRecord {
  static constexpr const char* kFileName = "live.json";
  static constexpr int kVersion = 1;

  std::string device;  // its folder's id
  std::string name;
  // The device's own wall clock when it wrote the file.
  std::int64_t writtenMs = 0;
  // When its open session started; nothing while it does not track.
  std::optional<std::int64_t> trackingSinceMs;

  bool operator==(const LiveRecord&) const = default;
};

std::string encodeLiveRecord(const LiveRecord& record);
// Nothing for a file that is not a live record of `device`, or of a newer
// format: a hostile name or a foreign file never reaches the screen.
std::optional<LiveRecord> decodeLiveRecord(const std::string& bytes, const std::string& device);

}  // namespace vimo
