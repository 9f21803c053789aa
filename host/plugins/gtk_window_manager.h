#pragma once

#include <gtk/gtk.h>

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

 private:
  static gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);

  GtkWindow* _window;
  gulong _deleteHandler = 0;
  bool _preventClose = false;
  std::function<void()> _onCloseRequested;
};
