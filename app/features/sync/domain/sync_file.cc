/*
 * Turns a device's changes into the bytes of its file and back. The encoder writes a header line,
 * then one checksummed line for each change. The decoder reads the header first and stops there
 * for a foreign or newer file, because the lines depend on it: readChange() holds each stamp
 * against the header's device, and the revision decides whether a session's put goes through
 * saysNothingOfWords(). A bad line costs only itself and is counted, while the lines around it are
 * still read.
 */
#include "app/features/sync/domain/sync_file.h"

#include <glib.h>

#include <algorithm>
#include <string_view>

namespace vimo {
namespace {

constexpr const char* kFormat = "vimo-vimo-sync";
// Writer and reader share this length: a line is 16 digits, a space, then the text from index 17.
// Changing it would make lines already written fail their check.
constexpr std::size_t kChecksumDigits = 16;
constexpr std::size_t kLongestId = 200;

std::string checksum(const std::string& text) {
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, text.c_str(),
                                                static_cast<gssize>(text.size()));
  // Copied out before the digest, which GLib allocated for the caller, is freed.
  std::string prefix(digest, kChecksumDigits);
  g_free(digest);
  return prefix;
}

const char* opName(SyncChange::Op op) {
  switch (op) {
    case SyncChange::Op::put:
      return "put";
    case SyncChange::Op::remove:
      return "remove";
    case SyncChange::Op::restore:
      return "restore";
  }
  return "";
}

bool readKind(const std::string& name, SyncChange::Kind& kind) {
  // Compares with the names kindName() writes, so both directions stay in step. A new kind must be
  // added to this list too, or its lines would be skipped.
  for (auto k : {SyncChange::Kind::project, SyncChange::Kind::task, SyncChange::Kind::session}) {
    if (name == kindName(k)) {
      kind = k;
      return true;
    }
  }
  return false;
}

bool readOp(const std::string& name, SyncChange::Op& op) {
  for (auto o : {SyncChange::Op::put, SyncChange::Op::remove, SyncChange::Op::restore}) {
    if (name == opName(o)) {
      op = o;
      return true;
    }
  }
  return false;
}

// One checksum object for a whole file: ten years of lines are checked
// without making and freeing one for each.
class LineChecksum {
 public:
  LineChecksum() : _checksum(g_checksum_new(G_CHECKSUM_SHA256)) {}
  ~LineChecksum() { g_checksum_free(_checksum); }
  // A copy would free the same GChecksum twice.
  LineChecksum(const LineChecksum&) = delete;
  LineChecksum& operator=(const LineChecksum&) = delete;
  bool matches(std::string_view text, std::string_view expected) {
    // Reading the digest closes a GChecksum to further updates, so each line has to start with a
    // reset.
    g_checksum_reset(_checksum);
    g_checksum_update(_checksum, reinterpret_cast<const guchar*>(text.data()),
                      static_cast<gssize>(text.size()));
    return std::string_view(g_checksum_get_string(_checksum), kChecksumDigits) == expected;
  }

 private:
  GChecksum* _checksum;
};

// On false, `change` may be partly filled and must be dropped.
bool readChange(std::string_view line, const std::string& device, LineChecksum& checksums,
                SyncChange& change) {
  // At least 18 bytes: 16 digits, the space and one byte of text. The size is tested first, so the
  // index behind it is in range.
  if (line.size() < kChecksumDigits + 2 || line[kChecksumDigits] != ' ') return false;
  const auto text = line.substr(kChecksumDigits + 1);
  if (!checksums.matches(text, line.substr(0, kChecksumDigits))) return false;
  // With exceptions off, text that does not parse gives a discarded value, which the object test
  // below turns away.
  auto record = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!record.is_object()) return false;
  const auto kind = record.find("k");
  const auto id = record.find("i");
  const auto op = record.find("o");
  const auto stamp = record.find("s");
  const auto fields = record.find("f");
  if (kind == record.end() || !kind->is_string() || id == record.end() || !id->is_string() ||
      op == record.end() || !op->is_string() || stamp == record.end() || !stamp->is_string() ||
      fields == record.end() || !fields->is_object())
    return false;
  change.id = id->get<std::string>();
  if (change.id.empty() || change.id.size() > kLongestId) return false;
  if (!readKind(kind->get<std::string>(), change.kind) ||
      !readOp(op->get<std::string>(), change.op))
    return false;
  // A device writes only its own changes: a line that claims another is not
  // believed.
  if (!HlcStamp::parse(stamp->get<std::string>(), change.stamp) || change.stamp.device != device)
    return false;
  change.fields = std::move(*fields);
  // Fields not changed by this record: each with the stamp of the change
  // that gave it its value, this device's or another's.
  if (const auto stamps = record.find("t"); stamps != record.end()) {
    if (!stamps->is_object() || change.op != SyncChange::Op::put) return false;
    for (const auto& [field, text] : stamps->items()) {
      HlcStamp fieldStamp;
      // One unreadable stamp refuses the whole line: without its entry the field would pass as
      // changed at the record's own stamp.
      if (!text.is_string() || !HlcStamp::parse(text.get<std::string>(), fieldStamp)) return false;
      // A stamp equal to the record's own is what stampOf() answers anyway. Leaving it out keeps
      // the map empty where it can be, which lets ReplicaState take a newer put whole.
      if (fieldStamp != change.stamp) change.fieldStamps.emplace(field, std::move(fieldStamp));
    }
  }
  return true;
}

// A session's put of revision 1: its note and tags as of no change at all,
// so that whatever any other record says of them stands.
void saysNothingOfWords(SyncChange& change) {
  if (change.kind != SyncChange::Kind::session || change.op != SyncChange::Op::put) return;
  for (const char* field : {"note", "tags"}) {
    change.fields.erase(field);
    // Erasing the field is not enough: with no entry here it would count as emptied at the put's
    // own stamp, and a put at 9 would wipe a note written at 5.
    change.fieldStamps.insert_or_assign(field, HlcStamp{0, 0, change.stamp.device});
  }
}

}  // namespace

std::string encodeSyncFile(const std::string& device, const std::vector<SyncChange>& changes,
                           const std::vector<std::string>& replaces) {
  nlohmann::ordered_json header;
  header["format"] = kFormat;
  header["version"] = kSyncFormatVersion;
  header["revision"] = kSyncRecordRevision;
  header["device"] = device;
  if (!replaces.empty()) header["replaces"] = replaces;
  std::string out = header.dump() + "\n";
  for (const auto& change : changes) {
    nlohmann::ordered_json record;
    record["k"] = kindName(change.kind);
    record["i"] = change.id;
    record["o"] = opName(change.op);
    record["s"] = change.stamp.text();
    record["f"] = change.fields;
    if (!change.fieldStamps.empty()) {
      nlohmann::ordered_json stamps = nlohmann::ordered_json::object();
      for (const auto& [field, stamp] : change.fieldStamps) stamps[field] = stamp.text();
      record["t"] = std::move(stamps);
    }
    // Non-ASCII escaped: the checksum is of the bytes as written, whatever a
    // transport may do to the text's normalisation.
    const auto text = record.dump(-1, ' ', true);
    out += checksum(text) + " " + text + "\n";
  }
  return out;
}

DecodedSyncFile decodeSyncFile(const std::string& bytes) {
  DecodedSyncFile file;
  if (bytes.empty()) return file;
  // Without a line break find() gives npos, the largest size, so the whole text is the header: at
  // 60 bytes the loop below would start at 61 and read no changes.
  const auto headerEnd = std::min(bytes.find('\n'), bytes.size());
  const auto header = nlohmann::json::parse(
      bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerEnd), nullptr, false);
  if (!header.is_object() || header.value("format", std::string()) != kFormat ||
      !header.contains("version") || !header["version"].is_number_integer() ||
      !header.contains("device") || !header["device"].is_string())
    return file;
  // Set before the version is judged, so a newer file still tells its version and device.
  file.version = header["version"].get<int>();
  file.device = header["device"].get<std::string>();
  if (file.device.empty() || file.device.size() > kLongestId) return file;
  if (file.version > kSyncFormatVersion) {
    file.status = DecodedSyncFile::Status::newer;
    return file;
  }
  file.status = DecodedSyncFile::Status::ok;
  if (const auto revision = header.find("revision");
      revision != header.end() && revision->is_number_integer())
    file.revision = revision->get<int>();
  if (const auto replaces = header.find("replaces");
      replaces != header.end() && replaces->is_array()) {
    for (const auto& name : *replaces) {
      // A name over 800 bytes is passed over alone, and the others are kept.
      if (name.is_string() && name.get<std::string>().size() <= kLongestId * 4)
        file.replaces.push_back(name.get<std::string>());
    }
  }
  LineChecksum checksums;
  const std::string_view rest(bytes);
  for (auto at = headerEnd + 1; at < rest.size();) {
    auto end = rest.find('\n', at);
    // The last line may lack its line break; if it was cut short, its checksum fails and it is
    // counted as skipped.
    if (end == std::string_view::npos) end = rest.size();
    const auto each = rest.substr(at, end - at);
    // Moved on before the empty-line test, whose `continue` would otherwise meet the same line
    // forever.
    at = end + 1;
    if (each.empty()) continue;
    SyncChange change;
    if (readChange(each, file.device, checksums, change)) {
      if (file.revision < 2) saysNothingOfWords(change);
      file.changes.push_back(std::move(change));
    } else {
      ++file.skippedLines;
    }
  }
  return file;
}

}  // namespace vimo
