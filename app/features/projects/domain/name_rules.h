#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vimo {

// Why a project or task may not take a name.
enum class NameProblem { empty, taken };

// Whether two names are one as the board tells them apart (its language's
// comparison: "Admin" is "admin", "Éditions" is not "Editions").
using SameName = std::function<bool(const std::string&, const std::string&)>;

// `name`, already trimmed, against the names its siblings have.
std::optional<NameProblem> nameProblem(const std::string& name,
                                       const std::vector<std::string>& taken,
                                       const SameName& sameName);

}  // namespace vimo
