/*
 * Stands in for the platform's file dialogs: each request notes its title, then calls `answer`
 * with `path` before returning, so a caller gets its reply inside its own call. `path` starts out
 * without a value, which plays a cancelled dialog until a test sets one.
 */
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/platform/file_dialogs.h"

namespace vimo::testing {

// Answers every dialog with a scripted path, or cancels.
class ScriptedDialogs final : public platform::FileDialogs {
 public:
  void saveLocation(const std::string& title, const std::string& suggested,
                    std::function<void(std::optional<std::string>)> answer) override {
    titles.push_back(title);
    suggestions.push_back(suggested);
    answer(path);
  }
  void openFile(const std::string& title, const std::vector<platform::FileFilter>& offered,
                std::function<void(std::optional<std::string>)> answer) override {
    titles.push_back(title);
    filters = offered;
    answer(path);
  }
  void chooseFolder(const std::string& title,
                    std::function<void(std::optional<std::string>)> answer) override {
    titles.push_back(title);
    answer(path);
  }
  std::optional<std::string> path;
  std::vector<std::string> titles;
  // Filled by save dialogs alone, so its indexes stop matching `titles` once another kind is
  // asked.
  std::vector<std::string> suggestions;
  std::vector<platform::FileFilter> filters;  // the last open dialog's
};

}  // namespace vimo::testing
