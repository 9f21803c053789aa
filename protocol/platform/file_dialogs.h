#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vimo::platform {

// A kind of file an open dialog offers first: its name and its patterns
// ("*.sqlite").
struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;
};

// The system's own save and open dialogs, titled in the interface language
// after the action they serve. The answer is the chosen path, or nothing when
// the user cancels.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual void saveLocation(const std::string& title, const std::string& suggestedName,
                            std::function<void(std::optional<std::string>)> onAnswer) = 0;
  // `filters`: the kinds offered, the first chosen at first; none: any file.
  virtual void openFile(const std::string& title, const std::vector<FileFilter>& filters,
                        std::function<void(std::optional<std::string>)> onAnswer) = 0;
  virtual void chooseFolder(const std::string& title,
                            std::function<void(std::optional<std::string>)> onAnswer) = 0;
};

}  // namespace vimo::platform
