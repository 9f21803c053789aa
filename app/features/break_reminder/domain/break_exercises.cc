/*
 * Steps through exercise indexes, wrapping at the end: of 3, 2 leads to 0.
 */
#include "app/features/break_reminder/domain/break_exercises.h"

namespace vimo {

std::size_t nextExercise(std::optional<std::size_t> previous, std::size_t count) {
  if (count == 0 || !previous) return 0;
  return (*previous + 1) % count;
}

}  // namespace vimo
