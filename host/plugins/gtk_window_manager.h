#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <utility>

#include "protocol/platform/window_manager.h"

// The host's main window behind the window manager interface.
class GtkWindowManager final : public vimo::platform::WindowManager {
 public:
  explicit GtkWindowManager(GtkWindow* window);
  ~GtkWindowManager() override;

  void restoreNormalState() override;
  void setSize(int width, int height) override;
  void setMinimumSize(int width, int height) override;
  void move(int x, int y) override;
  void setTitle(const std::string& title) override;
  void show() override;
  void focus() override;
  void hide() override;
  void iconify() override;
  void destroy() override;
  void setPreventClose(bool prevent) override;
  void setCloseRequestHandler(std::function<void()> onCloseRequested) override;
  [[nodiscard]] std::vector<vimo::platform::Monitor> monitors() const override;
  [[nodiscard]] bool pointerPosition(int& x, int& y) const override;
  [[nodiscard]] bool fullscreenWindowHasFocus() const override;

 private:
  static void onHide(GtkWidget* widget, gpointer data);
  static void onShow(GtkWidget* widget, gpointer data);
  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);

  GtkWindow* _window;
  gulong _deleteHandler = 0;
  bool _preventClose = false;
  // Where the window was when it was hidden (to the tray): a window manager
  // may place it anew when it is shown again (openbox puts it top-left).
  std::optional<std::pair<int, int>> _hiddenAt;
  gulong _hideHandler = 0;
  gulong _showHandler = 0;
  std::function<void()> _onCloseRequested;
};
