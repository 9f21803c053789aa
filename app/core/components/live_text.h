#pragma once

#include <gtkmm/widget.h>
#include <pangomm/layout.h>

#include <array>
#include <string>

#include "app/core/theme/app_theme.h"

namespace vimo {

// One line of text that follows the once-a-second tick: the clock, today's
// total, a running card's time. It costs far less per change than a
// Gtk::Label, which re-lays out the whole window and shapes its text anew
// each time:
// - it asks for a new size only when the text's extent changes, and
//   otherwise just redraws itself;
// - a clock text (digits and colons) is drawn from characters shaped once,
//   at fixed advances and kept as small images in the window's own kind of
//   surface, so a new second shapes and rasterises nothing, and only the
//   characters that changed are redrawn. Other texts are shaped as one
//   line, as a label would.
// Font and colour come from its style classes like a label's; letter spacing
// and figure style, which GTK applies to its own labels only, come from
// `TextFeatures`. The text is also the accessible name, so screen readers
// read it as a label; a running clock's name leaves out the seconds, so it
// changes once a minute; a figure that is not moving is read as shown.
class LiveText : public Gtk::Widget {
 public:
  explicit LiveText(const char* styleClass, TextFeatures features = {});

  // `running`: the figure moves every second (a session's clock while it runs).
  void setText(const std::string& text, bool running = false);

  const std::string& text() const { return _text; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  void on_style_updated() override;
  void on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) override;
  void on_unrealize() override;

 private:
  struct Extent {
    int width = 0;
    int height = 0;
    bool operator==(const Extent&) const = default;
  };
  static constexpr int kClockCharacters = 11;  // "0123456789:"

  Extent measure() const;
  Glib::RefPtr<Pango::Layout> shape(const std::string& text) const;
  // One character of a clock, shaped once, with its measures read once: a
  // layout asked for its size checks its context and lines again each time.
  struct ClockCharacter {
    Glib::RefPtr<Pango::Layout> layout;
    double advance = 0;
    int height = 0;
  };
  const ClockCharacter& clockCharacter(char c) const;
  double advance(char c) const { return clockCharacter(c).advance; }
  struct CharacterImage {
    Cairo::RefPtr<Cairo::Surface> surface;
    int width = 0;
    int height = 0;
  };
  const CharacterImage& clockImage(char c);
  void queueDrawOfChangedCharacters(const std::string& previous);
  void forgetShapes();

  std::string _text;
  std::string _spoken;
  TextFeatures _features;
  bool _isClock = true;  // only digits and colons
  // Shapes built at first use and dropped when the style changes.
  mutable Glib::RefPtr<Pango::Layout> _line;
  mutable std::array<ClockCharacter, kClockCharacters> _clockCharacters;
  std::array<CharacterImage, kClockCharacters> _clockImages;
  mutable Extent _requested{-1, -1};
};

}  // namespace vimo
