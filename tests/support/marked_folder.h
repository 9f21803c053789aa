#pragma once

#include <filesystem>

#include "app/features/sync/data/sync_folder.h"

namespace vimo::testing {

// A sync folder as a person's setup leaves it: there, empty, and marked.
// Whatever was at `root` before goes (a test that empties the folder).
inline void emptyMarkedFolder(const std::filesystem::path& root) {
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  SyncFolder::mark(root);
}

}  // namespace vimo::testing
