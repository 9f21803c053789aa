#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vimo {

// Something to do during a break, in each language the program speaks.
struct BreakExercise {
  struct Words {
    std::string title;
    std::string first;
    std::string second;
  };
  std::string area;  // eyes, neck, shoulders, wrists, back, standing
  Words english;
  Words french;

  [[nodiscard]] const Words& in(const std::string& languageCode) const {
    return languageCode.rfind("fr", 0) == 0 ? french : english;
  }
};

// Every exercise, in the order they are shown (tools/make_exercises.py).
const std::vector<BreakExercise>& breakExercises();

// The exercise after `previous` (none: the first), in rotation: never the
// same one twice in a row, every one in its turn.
std::size_t nextExercise(std::optional<std::size_t> previous, std::size_t count);

}  // namespace vimo
