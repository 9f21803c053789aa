#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vimo::engine {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
// A map keeps its insertion order; keys may be any value, as on the wire.
using EncodableMap = std::vector<std::pair<EncodableValue, EncodableValue>>;

// The value types that cross a channel: null, bool, 64-bit int, double, string,
// list and map. Messages cross as bytes, so each side owns its own copies.
class EncodableValue : public std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                           EncodableList, EncodableMap> {
 public:
  using Base = std::variant<std::monostate, bool, std::int64_t, double, std::string, EncodableList,
                            EncodableMap>;
  using Base::Base;
  using Base::operator=;

  EncodableValue() = default;
  // Without these a string literal would pick the bool alternative.
  EncodableValue(const char* text) : Base(std::string(text)) {}  // NOLINT: implicit by design
  EncodableValue(int number) : Base(static_cast<std::int64_t>(number)) {}  // NOLINT

  [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
  [[nodiscard]] const Base& base() const { return *this; }

  friend bool operator==(const EncodableValue& a, const EncodableValue& b) {
    return a.base() == b.base();
  }
};

}  // namespace vimo::engine
