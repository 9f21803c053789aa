#pragma once

#include <gdkmm/screen.h>

#include <cstdint>
#include <string>

namespace vimo {

// 32-bit ARGB colours of the one dark theme.
namespace colors {
inline constexpr std::uint32_t canvas = 0xFF0B0B0D;
inline constexpr std::uint32_t surface = 0xFF151518;
inline constexpr std::uint32_t onSurface = 0xFFF5F5F7;
inline constexpr std::uint32_t background = 0xFF121212;
inline constexpr std::uint32_t error = 0xFFFF453A;
inline constexpr std::uint32_t statusIdle = 0x5CFFFFFF;
inline constexpr std::uint32_t statusRunning = 0xFF32D74B;
inline constexpr std::uint32_t statusPaused = 0xFFFF9F0A;
// Where the keyboard is: light blue, visible on the canvas and beside white buttons.
inline constexpr std::uint32_t focusRing = 0xFF64B5FF;
}  // namespace colors

// The interface's typefaces, the first one installed wins: a Pango family
// list, also what the CSS and the reports are written in.
inline constexpr const char* kFontFamilies =
    "SF Pro Text, SF Pro Display, Inter, Segoe UI, Roboto, sans-serif";

// What the CSS below gives GTK's own labels but a hand-drawn text cannot read
// back from its style: letter spacing and tabular figures.
struct TextFeatures {
  double letterSpacingPx = 0;
  bool tabularFigures = false;
};
namespace text_features {
inline constexpr TextFeatures displayLarge{-1.5, true};  // .display-large
inline constexpr TextFeatures tabular{0, true};          // .tabular
}  // namespace text_features

// "rgba(r,g,b,a)" for CSS.
std::string cssColor(std::uint32_t argb);

// The colours the CSS is written in. Text colours are drawn over `canvas`
// (alpha included), and cards over it too.
struct Palette {
  std::uint32_t canvas;
  std::uint32_t surface;
  std::uint32_t text;
  std::uint32_t mutedText;
  std::uint32_t statusIdle;
  std::uint32_t statusRunning;
  std::uint32_t statusPaused;
  std::uint32_t error;
  std::uint32_t cardFill;
  std::uint32_t cardBorder;
  std::uint32_t quietButton;  // icon buttons, unchosen segments
  std::uint32_t focusRing;
  std::uint32_t ambientGlow;  // the backdrop's light at the upper left
  // A switch's track while off and on, drawn on a card: each at least 3:1
  // against the card, as any control's edge must be to be seen.
  std::uint32_t switchOff;
  std::uint32_t switchOn;
};

// The application's theme, as GTK CSS: near-black surfaces, white accents,
// the font fallback list and the text styles (classes named after them:
// .display-large, .headline-medium, .title-medium, .body-large,
// .body-medium, .label-large, .label-small). Font sizes are in points, so
// they follow the desktop's text scaling, and spacing around text in em.
class AppTheme {
 public:
  static const Palette& darkPalette();
  // The same theme for a desktop that asks for high contrast: every text at
  // least 7:1 against the canvas, borders drawn solid.
  static const Palette& highContrastPalette();
  static std::string css(const Palette& palette);
  static std::string dark() { return css(darkPalette()); }
  // Whether a GTK theme name is one of the high-contrast themes.
  static bool isHighContrastTheme(const std::string& themeName);
  // Installs the theme for every window of the screen, above the desktop's
  // own, and follows the desktop when it switches high contrast on or off.
  static void apply(const Glib::RefPtr<Gdk::Screen>& screen);
};

// WCAG's contrast ratio between a colour (alpha blended over `background`)
// and the opaque `background`, from 1 to 21.
double contrastRatio(std::uint32_t argb, std::uint32_t background);

// The opaque colour of `argb` drawn over the opaque `background`.
std::uint32_t blendOver(std::uint32_t argb, std::uint32_t background);

}  // namespace vimo
