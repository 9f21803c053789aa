#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vimo::platform {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  [[nodiscard]] bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Monitor {
  Rect workArea;  // the visible area: panels and docks excluded
  bool primary = false;
};

// The host's main window, as the application may drive it.
class WindowManager {
 public:
  virtual ~WindowManager() = default;
  // Back to the normal state from full screen, maximized or minimized.
  virtual void restoreNormalState() = 0;
  virtual void setSize(int width, int height) = 0;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void move(int x, int y) = 0;
  virtual void setTitle(const std::string& title) = 0;
  virtual void show() = 0;  // also de-iconifies
  virtual void focus() = 0;
  virtual void hide() = 0;
  virtual void iconify() = 0;
  virtual void destroy() = 0;
  // While on, the close button delivers `onCloseRequested` instead of closing.
  virtual void setPreventClose(bool prevent) = 0;
  virtual void setCloseRequestHandler(std::function<void()> onCloseRequested) = 0;
  [[nodiscard]] virtual std::vector<Monitor> monitors() const = 0;
  // Where the pointer is, in the same coordinates as the monitors.
  [[nodiscard]] virtual bool pointerPosition(int& x, int& y) const = 0;
  // Whether the desktop's focused window, ours or another program's, fills
  // the screen (a presentation, a film, a game). False where the desktop
  // does not tell (Wayland).
  [[nodiscard]] virtual bool fullscreenWindowHasFocus() const = 0;
};

}  // namespace vimo::platform
