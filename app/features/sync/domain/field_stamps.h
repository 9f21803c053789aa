#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/features/sync/domain/hybrid_clock.h"

namespace vimo {

// When each field of one entity got its value: one stamp standing for every
// field but those listed with their own.
struct FieldStamps {
  HlcStamp common;
  std::map<std::string, HlcStamp> own;

  [[nodiscard]] const HlcStamp& of(const std::string& field) const {
    const auto found = own.find(field);
    return found != own.end() ? found->second : common;
  }
  // Kept in the database as text: the common stamp alone, or an object of
  // the common one (under "") and the others.
  [[nodiscard]] std::string text() const;
  static std::optional<FieldStamps> parse(const std::string& text);
};

// What a put of a row that changed here says of when each field changed.
struct FieldsToStamp {
  // What the row holds now, and what it last agreed with the folder (none:
  // never).
  const nlohmann::json* now = nullptr;
  const nlohmann::json* agreed = nullptr;
  // The change log's stamps of the row, by field group ("*": the row was
  // made or put back), and each field's group.
  std::map<std::string, HlcStamp> logged;
  std::function<std::string(const std::string& field)> groupOf;
  // Every field the kind has. One the row has not (a session without a task
  // or a note) is empty as of a stamp too: a put that did not change it says
  // since when, so that another device's later value is not taken away.
  std::vector<std::string> allFields;
  // When each agreed field got its value, when known.
  const FieldStamps* agreedStamps = nullptr;
  // As of the row's making: for what was there before the log began.
  HlcStamp made;
  // For a change the log did not see (an older program's): a stamp made now.
  std::function<HlcStamp()> unlogged;
};

// Each field's stamp: a field changed since it was agreed, the log's stamp
// of its group (or of the row's making), or a new one when the log did not
// see it; a field the row did not change, the stamp of the change that gave
// it its value. `common` is always this device's: the newest change made
// here that the put carries.
FieldStamps stampFields(const FieldsToStamp& row);

}  // namespace vimo
