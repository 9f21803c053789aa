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

// The application's only theme, as GTK CSS: near-black surfaces, white
// accents, the font fallback list and the text styles (classes named after
// them: .display-large, .headline-medium, .title-medium, .body-large,
// .body-medium, .label-large, .label-small).
class AppTheme {
 public:
  static std::string dark();
  // Installs the theme for every window of the screen, above the desktop's own.
  static void apply(const Glib::RefPtr<Gdk::Screen>& screen);
};

}  // namespace vimo
