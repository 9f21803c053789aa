#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vimo::platform {

struct TrayMenuItem {
  std::string key;  // empty for a separator
  std::string label;
  bool separator = false;
};

// An icon in the desktop's tray with a menu.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // Throws when there is no way to show an icon, or the file is missing.
  virtual void setIcon(const std::string& absolutePath) = 0;
  virtual void setToolTip(const std::string& text) = 0;
  virtual void setMenu(std::vector<TrayMenuItem> items) = 0;
  // Left click on the icon.
  virtual void setActivateHandler(std::function<void()> onActivate) = 0;
  virtual void setMenuHandler(std::function<void(const std::string& key)> onItem) = 0;
  // Whether anything on the desktop shows tray icons at all.
  [[nodiscard]] virtual bool hasHost() const = 0;
};

}  // namespace vimo::platform
