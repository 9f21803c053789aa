/*
 * Writes a LiveRecord as one line of JSON and reads it back, accepting it only when format mark,
 * version, device id and field types match, so a key changed in one function must change in the
 * other.
 */
#include "app/features/sync/domain/live_record.h"

#include <nlohmann/json.hpp>

#include "app/features/sync/domain/sync_setup.h"

namespace vimo {
namespace {
constexpr const char* kLiveFormat = "vimo-vimo-live";
}

std::string encodeLiveRecord(const LiveRecord& record) {
  nlohmann::ordered_json json;
  json["format"] = kLiveFormat;
  json["version"] = LiveRecord::kVersion;
  json["device"] = record.device;
  json["name"] = record.name;
  json["written_ms"] = record.writtenMs;
  // Null means not tracking; the key is still written because the decoder refuses a record without
  // it.
  json["tracking_since_ms"] = record.trackingSinceMs
                                  ? nlohmann::ordered_json(*record.trackingSinceMs)
                                  : nlohmann::ordered_json(nullptr);
  // Non-ASCII characters are escaped; a name that is not valid UTF-8 makes dump throw.
  return json.dump(-1, ' ', true) + "\n";
}

std::optional<LiveRecord> decodeLiveRecord(const std::string& bytes, const std::string& device) {
  // With exceptions off, broken JSON becomes a discarded value, which fails the object test below.
  const auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (!json.is_object() || json.value("format", std::string()) != kLiveFormat) return std::nullopt;
  const auto version = json.find("version");
  if (version == json.end() || !version->is_number_integer() ||
      version->get<int>() != LiveRecord::kVersion)
    return std::nullopt;
  const auto id = json.find("device");
  const auto name = json.find("name");
  const auto written = json.find("written_ms");
  const auto since = json.find("tracking_since_ms");
  // Types are tested first because get throws on a mismatch.
  if (id == json.end() || !id->is_string() || id->get<std::string>() != device ||
      name == json.end() || !name->is_string() || written == json.end() ||
      !written->is_number_integer() || since == json.end() ||
      !(since->is_null() || since->is_number_integer()))
    return std::nullopt;
  LiveRecord record;
  record.device = device;
  record.name = name->get<std::string>();
  if (checkDeviceName(record.name)) return std::nullopt;
  record.writtenMs = written->get<std::int64_t>();
  // Null leaves the field empty, whereas 0 would count as a start time.
  if (!since->is_null()) record.trackingSinceMs = since->get<std::int64_t>();
  return record;
}

}  // namespace vimo
