#pragma once

#include <gdkmm/display.h>
#include <gtkmm/window.h>

#include <memory>
#include <vector>

#include "app/core/l10n/app_localizations.h"
#include "app/features/break_reminder/domain/break_screen.h"

namespace vimo {

class BreakWindow;

// The break on every monitor GTK knows of: one dark full-screen window each,
// a monitor plugged in or out during the break gaining or losing its own.
// In strict mode the first window holds the keyboard and the pointer (on
// X11; a Wayland compositor gives no client that), and closing a window ends
// nothing. The grab and the windows are the X server's to drop if the
// program dies: nothing outlives it.
// lifetime: owned by the application and kept for its run; the monitor
// signals are disconnected when it goes.
class GtkBreakScreen final : public BreakScreen {
 public:
  explicit GtkBreakScreen(AppLocalizations texts);
  ~GtkBreakScreen() override;
  GtkBreakScreen(const GtkBreakScreen&) = delete;
  GtkBreakScreen& operator=(const GtkBreakScreen&) = delete;

  // The language of the next break shown.
  void setTexts(AppLocalizations texts) { _texts = std::move(texts); }

  void show(const BreakScreenContent& content, std::function<void(BreakAnswer)> answered) override;
  void showLeft(Duration left) override;
  void hide() override;

  // The windows on screen, one per monitor (tests look at them).
  [[nodiscard]] std::vector<Gtk::Window*> windows() const;

 private:
  void _buildWindows();
  void _grab();
  void _ungrab();

  AppLocalizations _texts;
  std::optional<BreakScreenContent> _content;
  std::function<void(BreakAnswer)> _answered;
  Duration _left{0};
  std::vector<std::unique_ptr<BreakWindow>> _windows;
  static constexpr int kGrabTries = 25;  // five seconds
  bool _grabbed = false;
  int _grabTries = 0;
  sigc::connection _grabRetry;
  sigc::connection _monitorAdded;
  sigc::connection _monitorRemoved;
};

}  // namespace vimo
