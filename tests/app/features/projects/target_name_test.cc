/*
 * Checks the name given to a tracked target from lists of projects and tasks, case by case.
 */
#include "app/features/projects/domain/target_name.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

TEST(TargetNameTest, NamesTheTrackedTargetAsTheBoardDoes) {
  const std::vector<Project> projects{{1, "Client website", std::nullopt, false},
                                      {2, "Thesis", std::nullopt, false}};
  // Thesis has no entry here, so a project without a task list must still get its name.
  const std::map<std::int64_t, std::vector<Task>> tasks{
      {1, {{10, 1, "Checkout page", false}, {11, 1, "Bug fixes", false}}}};
  struct Case {
    std::optional<std::int64_t> project;
    std::optional<std::int64_t> task;
    std::optional<std::string> expected;
  };
  // An unknown task falls back to its project, as 99 does under project 1, but an unknown project
  // such as 7 gives no name at all.
  const Case cases[] = {
      {1, 10, "Client website / Checkout page"},
      {1, std::nullopt, "Client website"},
      {2, std::nullopt, "Thesis"},
      // A task the lists no longer hold (deleted meanwhile): its project.
      {1, 99, "Client website"},
      {std::nullopt, std::nullopt, std::nullopt},
      {7, std::nullopt, std::nullopt},
  };
  for (const auto& test : cases) {
    // On failure the case is printed as project/task, with -1 for an absent id.
    EXPECT_EQ(targetName(projects, tasks, test.project, test.task), test.expected)
        << test.project.value_or(-1) << "/" << test.task.value_or(-1);
  }
}

}  // namespace
}  // namespace vimo
