/*
 * Replaces the window and the tray icon with objects that keep everything in memory. Window
 * commands become text lines in one shared log, so a test can compare their order as well as their
 * arguments. Queries are answered mostly from public fields the test can set, and handlers given
 * by the application are kept in public fields for the test to call in place of a user.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/platform/tray_icon.h"
#include "protocol/platform/window_manager.h"

namespace vimo::testing {

// Records what the application asked of the window, in order.
class FakeWindowManager final : public platform::WindowManager {
 public:
  void restoreNormalState() override { log.push_back("restore"); }
  void setSize(int w, int h) override { log.push_back("size " + dims(w, h)); }
  void setMinimumSize(int w, int h) override { log.push_back("min " + dims(w, h)); }
  void move(int x, int y) override { log.push_back("move " + dims(x, y)); }
  void setTitle(const std::string& title) override { log.push_back("title " + title); }
  void show() override { log.push_back("show"); }
  void focus() override { log.push_back("focus"); }
  void hide() override { log.push_back("hide"); }
  void iconify() override { log.push_back("iconify"); }
  void destroy() override { log.push_back("destroy"); }
  void setPreventClose(bool prevent) override {
    preventClose = prevent;
    // The flag holds the latest state while the log keeps each switch, so on then off leaves false
    // and two lines.
    log.push_back(prevent ? "prevent-close on" : "prevent-close off");
  }
  void setCloseRequestHandler(std::function<void()> handler) override {
    // Leaves no line in the log, so an exact comparison of the log need not mention it.
    onClose = std::move(handler);
  }
  [[nodiscard]] std::vector<platform::Monitor> monitors() const override { return screens; }
  [[nodiscard]] bool pointerPosition(int& x, int& y) const override {
    x = pointer.first;
    y = pointer.second;
    return true;
  }
  [[nodiscard]] bool fullscreenWindowHasFocus() const override { return fullscreen; }

  std::vector<std::string> log;
  bool fullscreen = false;
  bool preventClose = false;
  std::function<void()> onClose;
  std::vector<platform::Monitor> screens = {{{0, 0, 1920, 1080}, true}};
  std::pair<int, int> pointer{100, 100};

 private:
  // Also used for positions, so move(10, 20) is logged as "move 10x20".
  static std::string dims(int a, int b) { return std::to_string(a) + "x" + std::to_string(b); }
};

class FakeTrayIcon final : public platform::TrayIcon {
 public:
  void setIcon(const std::string& path) override {
    // Thrown before the assignment, so `icon` keeps the last path that was accepted.
    if (failIcon) throw std::runtime_error("no tray");
    icon = path;
  }
  void setToolTip(const std::string& text) override {
    toolTip = text;
    // Counts writes of an unchanged text too, so needless updates show up.
    ++toolTipWrites;
  }
  void setMenu(std::vector<platform::TrayMenuItem> items) override { menu = std::move(items); }
  void setActivateHandler(std::function<void()> handler) override {
    onActivate = std::move(handler);
  }
  void setMenuHandler(std::function<void(const std::string&)> handler) override {
    onItem = std::move(handler);
  }
  [[nodiscard]] bool hasHost() const override { return host; }

  bool failIcon = false;
  bool host = true;
  std::string icon;
  std::string toolTip;
  int toolTipWrites = 0;
  std::vector<platform::TrayMenuItem> menu;
  std::function<void()> onActivate;
  std::function<void(const std::string&)> onItem;
};

}  // namespace vimo::testing
