#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vimo {

struct Project {
  std::optional<std::int64_t> id;
  std::string name;
  std::optional<std::string> color;
  bool archived = false;

  friend bool operator==(const Project&, const Project&) = default;
};

struct Task {
  std::optional<std::int64_t> id;
  std::int64_t projectId = 0;
  std::string name;
  bool archived = false;

  friend bool operator==(const Task&, const Task&) = default;
};

}  // namespace vimo
