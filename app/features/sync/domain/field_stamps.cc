/*
 * Works out when each field of a row about to be sent got its value, and turns such stamps to and
 * from stored text. stampFields picks a source for each field, takes the newest stamp made here as
 * the common one and keeps only the fields that differ from it. text and parse carry that same
 * compact form, so a field without an entry of its own reads as the common stamp.
 */
#include "app/features/sync/domain/field_stamps.h"

#include <set>

namespace vimo {

std::string FieldStamps::text() const {
  if (own.empty()) return common.text();
  nlohmann::json all = nlohmann::json::object();
  all[""] = common.text();
  for (const auto& [field, stamp] : own) all[field] = stamp.text();
  return all.dump();
}

std::optional<FieldStamps> FieldStamps::parse(const std::string& text) {
  FieldStamps stamps;
  // The text of a bare stamp never starts with a brace, so the first character tells the two forms
  // apart.
  if (text.empty() || text.front() != '{')
    return HlcStamp::parse(text, stamps.common) ? std::optional(stamps) : std::nullopt;
  const auto all = nlohmann::json::parse(text, nullptr, false);
  if (!all.is_object()) return std::nullopt;
  for (const auto& [field, value] : all.items()) {
    HlcStamp stamp;
    if (!value.is_string() || !HlcStamp::parse(value.get<std::string>(), stamp))
      return std::nullopt;
    if (field.empty())
      stamps.common = std::move(stamp);
    else
      stamps.own.emplace(field, std::move(stamp));
  }
  return stamps;
}

namespace {

const nlohmann::json* fieldIn(const nlohmann::json* fields, const std::string& name) {
  if (fields == nullptr) return nullptr;
  const auto found = fields->find(name);
  return found != fields->end() ? &*found : nullptr;
}

}  // namespace

FieldStamps stampFields(const FieldsToStamp& row) {
  std::set<std::string> names(row.allFields.begin(), row.allFields.end());
  for (const auto* fields : {row.now, row.agreed}) {
    if (fields == nullptr) continue;
    for (const auto& [name, value] : fields->items()) names.insert(name);
  }
  if (row.agreedStamps != nullptr) {
    for (const auto& [name, stamp] : row.agreedStamps->own) names.insert(name);
  }
  const auto made = row.logged.find("*");
  std::optional<HlcStamp> unlogged;
  std::map<std::string, HlcStamp> stamps;
  std::optional<HlcStamp> newestMadeHere;
  for (const auto& name : names) {
    const auto* now = fieldIn(row.now, name);
    const auto* agreed = fieldIn(row.agreed, name);
    // A field missing from both sides counts as unchanged; with nothing agreed yet, none does.
    const bool same = row.agreed != nullptr &&
                      (now == nullptr ? agreed == nullptr : agreed != nullptr && *now == *agreed);
    HlcStamp stamp;
    bool madeHere = true;
    // The log is asked before the values count, so a field changed and then changed back still
    // takes the log's stamp.
    if (const auto group = row.logged.find(row.groupOf(name)); group != row.logged.end()) {
      stamp = group->second;
    } else if (made != row.logged.end()) {
      stamp = made->second;
    } else if (row.agreedStamps != nullptr && (same || row.agreed == nullptr)) {
      // Unchanged, or sent again after the folder lost it: as it was stamped.
      madeHere = false;
      stamp = row.agreedStamps->of(name);
    } else if (same || row.agreed == nullptr) {
      stamp = row.made;
    } else {
      // Asked for once in this loop, so that fields whose changes went unlogged share one stamp.
      if (!unlogged) unlogged = row.unlogged();
      stamp = *unlogged;
    }
    if (madeHere && (!newestMadeHere || *newestMadeHere < stamp)) newestMadeHere = stamp;
    stamps.emplace(name, std::move(stamp));
  }
  FieldStamps result;
  // A put is this device's change: when nothing in it changed here (a row
  // put back as it was), it is stamped as its putting back.
  result.common = newestMadeHere             ? *newestMadeHere
                  : made != row.logged.end() ? made->second
                                             : row.unlogged();
  // With title stamped 200 here and note still at 100 from an earlier agreement, common is 200 and
  // own holds note alone.
  for (auto& [name, stamp] : stamps) {
    if (stamp != result.common) result.own.emplace(name, std::move(stamp));
  }
  return result;
}

}  // namespace vimo
