#include "app/core/theme/app_theme.h"

#include <glibmm/miscutils.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vimo {

namespace {

// kFontFamilies as CSS: each name quoted but the generic one.
std::string cssFontFamilies() {
  std::string css;
  std::string rest = kFontFamilies;
  while (!rest.empty()) {
    const auto comma = rest.find(", ");
    const auto name = rest.substr(0, comma);
    if (!css.empty()) css += ", ";
    css += name == "sans-serif" ? name : "\"" + name + "\"";
    rest = comma == std::string::npos ? "" : rest.substr(comma + 2);
  }
  return css;
}

}  // namespace

std::string cssColor(std::uint32_t argb) {
  char text[48];
  std::snprintf(text, sizeof text, "rgba(%u,%u,%u,%.3f)", (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                argb & 0xFF, ((argb >> 24) & 0xFF) / 255.0);
  return text;
}

namespace {
std::string cssPx(double px) {
  char text[32];
  std::snprintf(text, sizeof text, "%gpx", px);
  return text;
}
}  // namespace

const Palette& AppTheme::darkPalette() {
  static constexpr Palette palette{colors::canvas,       colors::surface,    colors::onSurface,
                                   0x99FFFFFF,           colors::statusIdle, colors::statusRunning,
                                   colors::statusPaused, colors::error,      0x0DFFFFFF,
                                   0x1AFFFFFF,           0x0FFFFFFF,         colors::focusRing,
                                   0x1AFFFFFF,           0xFF76767C,         colors::onSurface};
  return palette;
}

const Palette& AppTheme::highContrastPalette() {
  static constexpr Palette palette{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFE6E6E6, 0xFFD9D9D9,
                                   0xFF5CFF7A, 0xFFFFB84D, 0xFFFF8A80, 0xFF000000, 0xFFFFFFFF,
                                   0xFF1F1F1F, 0xFFFFEB3B, 0x00FFFFFF, 0xFF9E9E9E, 0xFFFFFFFF};
  return palette;
}

bool AppTheme::isHighContrastTheme(const std::string& themeName) {
  return themeName.rfind("HighContrast", 0) == 0;
}

namespace {
double channel(std::uint32_t value) {
  const double c = value / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(double r, double g, double b) {
  return 0.2126 * channel(static_cast<std::uint32_t>(r)) +
         0.7152 * channel(static_cast<std::uint32_t>(g)) +
         0.0722 * channel(static_cast<std::uint32_t>(b));
}
}  // namespace

std::uint32_t blendOver(std::uint32_t argb, std::uint32_t background) {
  const double alpha = ((argb >> 24) & 0xFF) / 255.0;
  std::uint32_t out = 0xFF000000;
  for (int shift : {16, 8, 0}) {
    const auto front = (argb >> shift) & 0xFF;
    const auto back = (background >> shift) & 0xFF;
    out |= static_cast<std::uint32_t>(std::round(front * alpha + back * (1 - alpha))) << shift;
  }
  return out;
}

double contrastRatio(std::uint32_t argb, std::uint32_t background) {
  const auto blended = blendOver(argb, background);
  auto luminanceOf = [](std::uint32_t c) {
    return luminance((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  };
  const double front = luminanceOf(blended);
  const double back = luminanceOf(background);
  return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

std::string AppTheme::css(const Palette& p) {
  const auto text = cssColor(p.text);
  const auto muted = cssColor(p.mutedText);
  const auto canvas = cssColor(p.canvas);
  const auto card = cssColor(p.cardFill);
  const auto border = cssColor(p.cardBorder);
  const auto quiet = cssColor(p.quietButton);
  // Sizes were drawn at 96 dpi in pixels; in points they follow the desktop's
  // text scaling (1 px = 0.75 pt there). Padding around text is in em, so a
  // larger text keeps its breathing room; radii and hairlines stay in pixels.
  return std::string() + "* { font-family: " + cssFontFamilies() +
         "; }\n"
         "window, .vimo-root { background-color: " +
         canvas + "; color: " + text + "; }\n" + "label { color: " + text + "; }\n" +
         ".display-large { font-size: 42pt; font-weight: 200; letter-spacing: " +
         cssPx(text_features::displayLarge.letterSpacingPx) + "; color: " + text +
         "; font-feature-settings: \"tnum\"; }\n"
         ".headline-medium { font-size: 18pt; font-weight: 600; letter-spacing: -0.4px; color: " +
         text + "; }\n" + ".title-medium { font-size: 12.75pt; font-weight: 600; color: " + text +
         "; }\n" + ".body-large { font-size: 11.25pt; font-weight: 400; color: " + muted + "; }\n" +
         ".body-medium { font-size: 9.75pt; font-weight: 400; color: " + muted + "; }\n" +
         ".label-large { font-size: 11.25pt; font-weight: 600; letter-spacing: 0.2px; color: " +
         text + "; }\n" +
         ".label-small { font-size: 8.25pt; font-weight: 500; letter-spacing: 0.4px; color: " +
         cssColor(p.statusIdle) + "; }\n" + ".tabular { font-feature-settings: \"tnum\"; }\n" +
         ".status-idle { color: " + cssColor(p.statusIdle) + "; }\n" +
         ".status-running { color: " + cssColor(p.statusRunning) + "; }\n" +
         ".status-paused, .idle-line { color: " + cssColor(p.statusPaused) + "; }\n" +
         ".error-line { color: " + cssColor(p.error) + "; }\n" + ".icon-mark { color: " + muted +
         "; }\n" +
         "button { background-image: none; box-shadow: none; text-shadow: none; border: none; "
         "border-radius: 12px; }\n"
         "button.icon-button { background-color: " +
         quiet + "; color: " + text +
         "; padding: 0.6em; border-radius: 10px; }\n"
         "button.icon-button:hover { background-color: rgba(255,255,255,0.12); }\n"
         // A step that cannot be taken (the next day from today) looks it.
         "button.icon-button:disabled { opacity: 0.35; }\n"
         // Both faces of the main button have the same 1 px edge, so it keeps
         // its height (and the card its size) from Start to Stop.
         "button.primary-light { background-color: " +
         text + "; color: " + canvas + "; padding: 0.93em; font-size: 11.25pt; font-weight: 600; " +
         "border: 1px solid " + text +
         "; }\n"
         "button.primary-light label { color: " +
         canvas +
         "; }\n"
         "button.primary-dark { background-color: " +
         quiet + "; color: " + text +
         "; padding: 0.93em; font-size: 11.25pt; font-weight: 600; border: 1px solid " + border +
         "; }\n"
         "progressbar trough { min-height: 4px; border-radius: 2px; background-color: "
         "rgba(255,255,255,0.10); border: none; }\n"
         "progressbar progress { min-height: 4px; border-radius: 2px; background-color: " +
         text +
         "; border: none; }\n"
         "scrolledwindow, viewport, layout { background-color: transparent; }\n"
         ".ambient { color: " +
         canvas + "; }\n" + ".ambient-glow { color: " + cssColor(p.ambientGlow) + "; }\n" +
         ".project-card { background-color: " + card + "; border: 1px solid " + border +
         "; border-radius: 16px; padding: 0.8em 0.93em; }\n"
         ".elapsed-live { color: " +
         cssColor(p.statusRunning) + "; }\n" + ".elapsed-idle { color: " + muted + "; }\n" +
         "button.play-button { padding: 0; border-radius: 15px; background-color: transparent; }\n"
         "menu menuitem { min-height: 48px; }\n"
         // The running session's tags, as small chips under its note.
         "button.tag-chip { background-color: rgba(255,255,255,0.10); color: " +
         text + "; padding: 0.15em 0.6em; border-radius: 10px; font-size: 9.75pt; }\n" +
         "button.tag-chip label { color: " + text + "; }\n" +
         // The break screen's buttons, light on its dark, whatever the theme.
         "button.break-button { background-color: rgba(255,255,255,0.12); background-image: "
         "none; border: 1px solid rgba(255,255,255,0.28); border-radius: 12px; padding: 0.55em "
         "1.4em; }\n"
         "button.break-button:hover, button.break-button:focus { background-color: "
         "rgba(255,255,255,0.22); }\n"
         "button.break-button label { color: #f4f4f6; font-size: 12pt; }\n"
         // A button's name shown beside it, as a tooltip looks.
         "popover.aside-hint { background-color: rgba(0,0,0,0.92); border: 1px solid " +
         border + "; padding: 4px 2px; }\n" + "popover.aside-hint label { color: " + text +
         "; font-size: 9.75pt; }\n"
         // The day picker: a day with sessions in the text's full colour and
         // bold, the others muted; the day shown filled.
         "button.day-cell { background-color: transparent; color: " +
         muted + "; padding: 0.35em 0; min-width: 2.4em; border-radius: 8px; }\n" +
         "button.day-cell label { color: " + muted + "; }\n" +
         "button.day-cell.with-sessions label { color: " + text + "; font-weight: 700; }\n" +
         "button.day-cell.today { box-shadow: inset 0 -2px " + cssColor(p.statusRunning) + "; }\n" +
         "button.day-cell.chosen { background-color: " + text + "; }\n" +
         "button.day-cell.chosen label { color: " + canvas + "; }\n" +
         "button.day-cell:hover { background-color: rgba(255,255,255,0.12); }\n" +
         "button.day-cell:disabled { opacity: 0.35; }\n"
         // A dialog's buttons look like buttons, and the one Enter presses
         // like the main button.
         "dialog button { background-color: rgba(255,255,255,0.10); color: " +
         text +
         "; padding: 0.45em 1.1em; border-radius: 10px; }\n"
         "dialog button:hover { background-color: rgba(255,255,255,0.16); }\n"
         // Its buttons keep the content's margin from the dialog's edge.
         "dialog .dialog-action-area { margin: 0 16px 16px 16px; }\n"
         // The absence question under the main button: two small buttons,
         // "Count as work" the one that changes something.
         ".away-question .question { color: " +
         text +
         "; }\n"
         ".away-question button { background-color: rgba(255,255,255,0.10); color: " +
         text +
         "; padding: 0.45em 1.1em; border-radius: 10px; }\n"
         ".away-question button:hover { background-color: rgba(255,255,255,0.16); }\n"
         ".away-question button.suggested-action { background-color: " +
         text + "; }\n" + ".away-question button.suggested-action label { color: " + canvas +
         "; }\n" + "dialog button.suggested-action { background-color: " + text +
         "; color: " + canvas + "; }\n" +
         "dialog button.suggested-action label { color: " + canvas + "; }\n" +
         // Adwaita's dark track all but vanishes on a dark card while off.
         "switch { background-image: none; background-color: " + cssColor(p.switchOff) +
         "; border: 1px solid " + cssColor(p.switchOff) +
         "; }\n"
         "switch:checked { background-color: " +
         cssColor(p.switchOn) + "; border-color: " + cssColor(p.switchOn) +
         "; }\n"
         "switch slider { background-image: none; background-color: " +
         cssColor(p.surface) + "; border: 1px solid " + cssColor(p.switchOff) +
         "; box-shadow: none; }\n"
         // The keyboard's place must show on the dark canvas: GTK draws this
         // ring only once the keyboard is used, so clicks stay unmarked.
         "*:focus { outline-color: " +
         cssColor(p.focusRing) +
         "; outline-style: solid; outline-width: 2px; outline-offset: 1px; }\n"
         ".message-bar { background-color: " +
         cssColor(p.surface) + "; color: " + text +
         "; padding: 0.7em 1.1em; border-radius: 10px; " + "border: 1px solid " + border + "; }\n";
}

void AppTheme::apply(const Glib::RefPtr<Gdk::Screen>& screen) {
  // Dark whatever the desktop prefers. When GTK_THEME is set (the host starts
  // GTK on its dark theme that way) it alone picks the theme, and asking for
  // dark would only make GTK parse the same theme a second time.
  if (Glib::getenv("GTK_THEME").empty()) {
    if (auto settings = Gtk::Settings::get_for_screen(screen)) {
      settings->property_gtk_application_prefer_dark_theme() = true;
    }
  }
  auto provider = Gtk::CssProvider::create();
  auto settings = Gtk::Settings::get_for_screen(screen);
  auto load = [provider, settings] {
    const bool highContrast =
        isHighContrastTheme(Glib::getenv("GTK_THEME")) ||
        (settings && isHighContrastTheme(settings->property_gtk_theme_name().get_value()));
    provider->load_from_data(css(highContrast ? highContrastPalette() : darkPalette()));
  };
  load();
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The desktop may switch high contrast on while the program runs.
  if (settings) settings->property_gtk_theme_name().signal_changed().connect(load);
}

}  // namespace vimo
