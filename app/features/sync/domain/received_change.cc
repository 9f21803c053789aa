#include "app/features/sync/domain/received_change.h"

#include <optional>
#include <string>

#include "app/features/sync/domain/sync_setup.h"

namespace vimo {
namespace {

constexpr std::int64_t kDayMs = 24 * 3'600'000LL;
// A stored session's span is taken to whole milliseconds, its parts to whole
// seconds of the tick: they may exceed the span by less than a second.
constexpr std::int64_t kRoundingMs = 1000;

// A field that is there must be a whole number; a missing one reads as 0.
bool readNumber(const nlohmann::json& fields, const char* name, std::int64_t& value) {
  const auto found = fields.find(name);
  if (found == fields.end() || found->is_null()) {
    value = 0;
    return true;
  }
  if (!found->is_number_integer()) return false;
  value = found->get<std::int64_t>();
  return true;
}

bool possibleSession(const nlohmann::json& fields, std::int64_t readerNowMs) {
  std::int64_t started = 0;
  std::int64_t ended = 0;
  std::int64_t active = 0;
  std::int64_t idle = 0;
  if (!readNumber(fields, "started_ms", started) || !readNumber(fields, "ended_ms", ended) ||
      !readNumber(fields, "active_ms", active) || !readNumber(fields, "idle_ms", idle))
    return false;
  if (started < 0 || active < 0 || idle < 0 || ended < started) return false;
  if (ended > readerNowMs + kDayMs) return false;
  // Compared without a sum that could overflow.
  const auto span = ended - started;
  if (active > span + kRoundingMs || idle > span + kRoundingMs - active) return false;
  return true;
}

}  // namespace

ReceivedVerdict checkReceived(SyncChange& change, std::int64_t readerNowMs) {
  if (change.kind != SyncChange::Kind::session || change.op != SyncChange::Op::put)
    return ReceivedVerdict::take;
  if (!change.fields.is_object() || !possibleSession(change.fields, readerNowMs))
    return ReceivedVerdict::impossible;
  const auto device = change.fields.find("device");
  if (device != change.fields.end() &&
      (!device->is_string() || checkDeviceName(device->get<std::string>())))
    change.fields.erase("device");
  return ReceivedVerdict::take;
}

}  // namespace vimo
