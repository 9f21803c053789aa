/*
 * Judges a name against its siblings: emptiness is checked first, then the supplied comparison,
 * and nullopt means the name may be used.
 */
#include "app/features/projects/domain/name_rules.h"

#include <algorithm>

namespace vimo {

std::optional<NameProblem> nameProblem(const std::string& name,
                                       const std::vector<std::string>& taken,
                                       const SameName& sameName) {
  if (name.empty()) return NameProblem::empty;
  if (std::any_of(taken.begin(), taken.end(),
                  [&](const std::string& other) { return sameName(name, other); }))
    return NameProblem::taken;
  return std::nullopt;
}

}  // namespace vimo
