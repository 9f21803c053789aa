/*
 * Shows a break as one window per monitor and passes the person's answer back through a callback.
 * GtkBreakScreen keeps the content, the callback and the time left, so that _buildWindows can
 * recreate the windows in mid-break when a monitor comes or goes. Each BreakWindow builds and
 * shows itself in its constructor, then takes its countdown from showLeft. An answer may lead the
 * callback to call hide, which destroys the windows. For a strict break the first window also
 * grabs the input, retrying for a while if refused, and the grab is given up before the windows
 * go.
 */
#include "app/features/break_reminder/presentation/gtk_break_screen.h"

#include <gdkmm/monitor.h>
#include <gdkmm/seat.h>
#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>

#include <cmath>

#include "app/core/utils/format_hms.h"
#include "app/features/break_reminder/domain/break_exercises.h"

namespace vimo {
// One monitor's window: what to do, the countdown in its ring, the buttons
// the rules allow.
class BreakWindow {
 public:
  // Builds and shows the window at once. Its time left is still zero then, so _buildWindows calls
  // showLeft straight after.
  BreakWindow(const BreakScreenContent& content, const AppLocalizations& texts,
              const std::function<void(BreakAnswer)>& answered, int monitor)
      : _content(content), _answered(answered) {
    _window.set_decorated(false);
    _window.set_keep_above(true);
    _window.set_skip_taskbar_hint(true);
    _window.set_skip_pager_hint(true);
    _window.set_title(texts.breakScreenTitle());
    _window.get_style_context()->add_class("break-screen");
    _window.override_background_color(Gdk::RGBA("#0b0b0e"));

    std::string title = texts.lookAwayTitle();
    std::string lines = texts.lookAwayLine();
    // With no exercise, or an index past the end of the list, the look-away texts set above stay.
    if (content.exercise && *content.exercise < breakExercises().size()) {
      const auto& words = breakExercises()[*content.exercise].in(texts.localeName());
      title = words.title;
      lines = words.first + "\n" + words.second;
    }
    _title.set_text(title);
    _title.override_color(Gdk::RGBA("#f4f4f6"));
    _title.override_font(Pango::FontDescription("Sans Bold 26"));
    _lines.override_font(Pango::FontDescription("Sans 15"));
    _title.get_style_context()->add_class("break-title");
    _lines.set_text(lines);
    _lines.set_justify(Gtk::JUSTIFY_CENTER);
    _lines.set_line_wrap(true);
    _lines.set_max_width_chars(60);
    _lines.override_color(Gdk::RGBA("#c9c9cf"));
    _ring.set_size_request(260, 260);
    _ring.set_halign(Gtk::ALIGN_CENTER);
    _ring.signal_draw().connect([this](const Cairo::RefPtr<Cairo::Context>& cairo) {
      _drawRing(cairo);
      return true;
    });
    // The ring is drawn by hand, so a screen reader finds no text in it: it is given a label's
    // role here and its words in showLeft.
    _ring.get_accessible()->set_role(Atk::ROLE_LABEL);
    // Filled with its own placeholder, so showLeft can put in the time later without the texts.
    // The "%s" must survive in the sentence: without it find returns npos and replace throws.
    _leftLabel = texts.breakLeft("%s");

    _box.set_valign(Gtk::ALIGN_CENTER);
    _box.set_halign(Gtk::ALIGN_CENTER);
    _box.pack_start(_title, false, false);
    _box.pack_start(_lines, false, false);
    _box.pack_start(_ring, false, false);
    // A strict break gets no button row at all, whatever choices came with the content.
    if (!content.strict) {
      if (content.choices.postpone) {
        _postpone.set_label(texts.postponeBreak(content.choices.postponesLeft));
        _postpone.signal_clicked().connect([this] { _answer(BreakAnswer::postpone); });
        _buttons.pack_start(_postpone, false, false);
      }
      if (content.choices.skip) {
        _skip.set_label(texts.skipBreak());
        _skip.signal_clicked().connect([this] { _answer(BreakAnswer::skip); });
        _buttons.pack_start(_skip, false, false);
      }
      for (auto* button : {&_postpone, &_skip})
        button->get_style_context()->add_class("break-button");
      _buttons.set_halign(Gtk::ALIGN_CENTER);
      _buttons.set_margin_top(12);
      _box.pack_start(_buttons, false, false);
    }
    _window.add(_box);
    // Closing a window (Alt+F4) or Escape is a skip where skipping is
    // allowed, and nothing at all otherwise.
    _window.signal_delete_event().connect([this](GdkEventAny*) {
      if (!_content.strict && _content.choices.skip) _answer(BreakAnswer::skip);
      return true;
    });
    // The false at the end puts this handler ahead of the window's own key handling. Other keys
    // return false and go on, so a focused button can still be pressed from the keyboard.
    _window.signal_key_press_event().connect(
        [this](GdkEventKey* key) {
          if (key->keyval == GDK_KEY_Escape) {
            if (!_content.strict && _content.choices.skip) _answer(BreakAnswer::skip);
            return true;
          }
          return false;
        },
        false);
    // The monitor's whole area even where no window manager makes it full
    // screen; full screen on that monitor where one does.
    if (auto display = Gdk::Display::get_default()) {
      // The geometry is in desktop coordinates: a second monitor to the right of a 1920-wide one
      // starts at x = 1920, and the window is moved there.
      if (auto area = display->get_monitor(monitor)) {
        Gdk::Rectangle geometry;
        area->get_geometry(geometry);
        _window.move(geometry.get_x(), geometry.get_y());
        _window.set_default_size(geometry.get_width(), geometry.get_height());
      }
    }
    _window.show_all();
    if (const auto screen = Gdk::Screen::get_default())
      _window.fullscreen_on_monitor(screen, monitor);
    _window.present();
  }

  Gtk::Window& window() { return _window; }

  // The ring is redrawn on each call, the spoken text changes less often. A 15 s break is
  // announced at 15, because nothing was spoken yet, then at 10 and at 0.
  void showLeft(Duration left) {
    _left = left;
    _ring.queue_draw();
    // Screen readers hear it by the ten seconds, not every second.
    const auto secondsLeft = wholeSeconds(left);
    if (secondsLeft % 10 == 0 || _spoken.empty()) {
      auto spoken = _leftLabel;
      spoken.replace(spoken.find("%s"), 2, formatCountdown(left));
      // The same time can arrive twice, as at the start of a break, and is not announced again.
      if (spoken != _spoken) {
        _spoken = spoken;
        _ring.get_accessible()->set_name(spoken);
      }
    }
  }

 private:
  void _answer(BreakAnswer answer) {
    // A copy: the answer ends the break, and with it this window.
    auto answered = _answered;
    // Nothing may touch a member after this call, since the window may be gone when it returns.
    if (answered) answered(answer);
  }

  void _drawRing(const Cairo::RefPtr<Cairo::Context>& cairo) {
    const double width = _ring.get_allocated_width();
    const double height = _ring.get_allocated_height();
    // At 260 by 260 the radius is 120; the 10-wide stroke reaches 125, inside the edge at 130.
    const double radius = std::min(width, height) / 2 - 10;
    const double cx = width / 2;
    const double cy = height / 2;
    cairo->set_line_width(10);
    cairo->set_source_rgba(1, 1, 1, 0.12);
    cairo->arc(cx, cy, radius, 0, 2 * M_PI);
    cairo->stroke();
    // At least 1, so that a zero length does not divide by zero.
    const double length = std::max(1.0, static_cast<double>(_content.length.count()));
    const double share = std::clamp(static_cast<double>(_left.count()) / length, 0.0, 1.0);
    if (share > 0) {
      cairo->set_source_rgb(0.30, 0.82, 0.52);
      // Starts at the top and runs clockwise. With 5 of 20 s left the share is 0.25 and the arc
      // ends at three o'clock.
      cairo->arc(cx, cy, radius, -M_PI / 2, -M_PI / 2 + 2 * M_PI * share);
      cairo->stroke();
    }
    auto layout = _ring.create_pango_layout(formatCountdown(_left));
    Pango::FontDescription font("Sans Bold 46");
    layout->set_font_description(font);
    int textWidth = 0;
    int textHeight = 0;
    layout->get_pixel_size(textWidth, textHeight);
    cairo->set_source_rgb(0.96, 0.96, 0.97);
    cairo->move_to(cx - textWidth / 2.0, cy - textHeight / 2.0);
    layout->show_in_cairo_context(cairo);
  }

  BreakScreenContent _content;
  std::function<void(BreakAnswer)> _answered;
  Duration _left{0};
  std::string _leftLabel;
  std::string _spoken;
  // Declared before the widgets it contains: members are destroyed in reverse order, so the
  // buttons, labels and boxes go before their window.
  Gtk::Window _window;
  Gtk::Box _box{Gtk::ORIENTATION_VERTICAL, 24};
  Gtk::Label _title;
  Gtk::Label _lines;
  Gtk::DrawingArea _ring;
  Gtk::Box _buttons{Gtk::ORIENTATION_HORIZONTAL, 16};
  Gtk::Button _postpone;
  Gtk::Button _skip;
};

// The monitor signals stay connected between breaks; _buildWindows returns at once when there is
// no content.
GtkBreakScreen::GtkBreakScreen(AppLocalizations texts) : _texts(std::move(texts)) {
  if (auto display = Gdk::Display::get_default()) {
    // A monitor plugged in or out during a break: every monitor has its window.
    _monitorAdded = display->signal_monitor_added().connect(
        [this](const Glib::RefPtr<Gdk::Monitor>&) { _buildWindows(); });
    _monitorRemoved = display->signal_monitor_removed().connect(
        [this](const Glib::RefPtr<Gdk::Monitor>&) { _buildWindows(); });
  }
}

// The handlers capture this, so they are cut off before anything else is torn down.
GtkBreakScreen::~GtkBreakScreen() {
  _monitorAdded.disconnect();
  _monitorRemoved.disconnect();
  hide();
}

// The time left is set before the windows are built, since each new window is given it. A break
// already on screen is replaced.
void GtkBreakScreen::show(const BreakScreenContent& content,
                          std::function<void(BreakAnswer)> answered) {
  _content = content;
  _answered = std::move(answered);
  _left = content.length;
  _buildWindows();
}

// Recreates the windows from the kept state, so a break of 300 s with 120 left continues at 120 on
// the new set.
void GtkBreakScreen::_buildWindows() {
  if (!_content) return;
  // Before the windows are cleared, as the grab is held on the first of them. It also resets the
  // retry count for the new first window.
  _ungrab();
  _windows.clear();
  auto display = Gdk::Display::get_default();
  const int monitors = display ? display->get_n_monitors() : 1;
  // At least one pass, so a display that reports no monitors still gets a window for monitor 0.
  for (int monitor = 0; monitor < std::max(1, monitors); ++monitor) {
    _windows.push_back(std::make_unique<BreakWindow>(*_content, _texts, _answered, monitor));
    _windows.back()->showLeft(_left);
  }
  // The grab needs a window the X server shows: taken once the first one is
  // mapped, and again should the server refuse it then (another program's
  // menu open at that moment).
  if (_content->strict && !_windows.empty()) {
    _windows.front()->window().signal_map_event().connect(
        [this](GdkEventAny*) {
          _grab();
          return false;
        },
        false);
    // The window was shown in its constructor, before the handler above was connected, so it may
    // be mapped already.
    if (_windows.front()->window().get_mapped()) _grab();
  }
}

void GtkBreakScreen::showLeft(Duration left) {
  _left = left;
  for (auto& window : _windows) window->showLeft(left);
}

// Clearing the content makes a monitor change after the break build nothing.
void GtkBreakScreen::hide() {
  _ungrab();
  _content.reset();
  _answered = nullptr;
  _windows.clear();
}

// The pointers belong to this screen and hold until the next hide or rebuild.
std::vector<Gtk::Window*> GtkBreakScreen::windows() const {
  std::vector<Gtk::Window*> shown;
  for (const auto& window : _windows) shown.push_back(&window->window());
  return shown;
}

// Gives up quietly while the first window has no GDK window yet; the map handler calls again.
void GtkBreakScreen::_grab() {
  if (_windows.empty()) return;
  auto gdkWindow = _windows.front()->window().get_window();
  auto display = Gdk::Display::get_default();
  if (!gdkWindow || !display || !display->get_default_seat()) return;
  // Nothing typed or clicked reaches the windows behind for the break.
  const auto status = display->get_default_seat()->grab(gdkWindow, Gdk::SEAT_CAPABILITY_ALL, true);
  _grabbed = status == Gdk::GRAB_SUCCESS;
  // After the first refusal up to 25 retries follow, 200 ms apart: 25 × 200 ms = 5 s. Then the
  // break goes on without the grab.
  if (!_grabbed && _grabTries++ < kGrabTries) {
    // _grab can be reached from the map event and from _buildWindows; dropping the pending retry
    // keeps to one timer.
    _grabRetry.disconnect();
    _grabRetry = Glib::signal_timeout().connect(
        [this] {
          // Checked again because the break may have ended in the meantime. The timeout itself
          // runs once: a further refusal sets up the next.
          if (_content && _content->strict) _grab();
          return false;
        },
        200);
  }
}

// The retry is cancelled first, or it could take the grab again after the release. The seat is
// released only if a grab was granted.
void GtkBreakScreen::_ungrab() {
  _grabRetry.disconnect();
  _grabTries = 0;
  if (!_grabbed) return;
  _grabbed = false;
  if (auto display = Gdk::Display::get_default(); display && display->get_default_seat())
    display->get_default_seat()->ungrab();
}

}  // namespace vimo
