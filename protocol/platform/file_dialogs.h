#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vimo::platform {

// The system's own save and open dialogs, titled in the interface language
// after the action they serve. The answer is the chosen path, or nothing when
// the user cancels.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual void saveLocation(const std::string& title, const std::string& suggestedName,
                            std::function<void(std::optional<std::string>)> onAnswer) = 0;
  virtual void openFile(const std::string& title,
                        std::function<void(std::optional<std::string>)> onAnswer) = 0;
  virtual void chooseFolder(const std::string& title,
                            std::function<void(std::optional<std::string>)> onAnswer) = 0;
};

}  // namespace vimo::platform
