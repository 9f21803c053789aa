#pragma once

#include <string>

namespace vimo::testing {

// Where the tests find the tree's files and what the build made. Given by a
// generated file of its own rather than by compiler definitions, so that no
// other test file's compilation depends on where the tree lies and ccache can
// reuse it from another clone.
std::string sourcePath(const std::string& relative);  // under the tree's root
std::string builtLocaleFolder();                      // the compiled catalogues
std::string countingAppLibrary();                     // the engine tests' stand-in app

}  // namespace vimo::testing
