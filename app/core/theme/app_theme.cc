#include "app/core/theme/app_theme.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <cstdio>

namespace vimo {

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

std::string AppTheme::dark() {
  const auto text = cssColor(colors::onSurface);
  const auto muted = cssColor(0x99FFFFFF);
  return std::string() +
         "* { font-family: \"SF Pro Text\", \"SF Pro Display\", \"Inter\", \"Segoe UI\", "
         "\"Roboto\", sans-serif; }\n"
         "window, .vimo-root { background-color: " +
         cssColor(colors::canvas) + "; color: " + text +
         "; }\n"
         "label { color: " +
         text +
         "; }\n"
         ".display-large { font-size: 56px; font-weight: 200; letter-spacing: " +
         cssPx(text_features::displayLarge.letterSpacingPx) + "; color: " + text +
         "; font-feature-settings: \"tnum\"; }\n"
         ".headline-medium { font-size: 24px; font-weight: 600; letter-spacing: -0.4px; color: " +
         text +
         "; }\n"
         ".title-medium { font-size: 17px; font-weight: 600; color: " +
         text +
         "; }\n"
         ".body-large { font-size: 15px; font-weight: 400; color: " +
         muted +
         "; }\n"
         ".body-medium { font-size: 13px; font-weight: 400; color: " +
         muted +
         "; }\n"
         ".label-large { font-size: 15px; font-weight: 600; letter-spacing: 0.2px; color: " +
         text +
         "; }\n"
         ".label-small { font-size: 11px; font-weight: 500; letter-spacing: 0.4px; color: " +
         cssColor(colors::statusIdle) +
         "; }\n"
         ".tabular { font-feature-settings: \"tnum\"; }\n"
         ".status-idle { color: " +
         cssColor(colors::statusIdle) +
         "; }\n"
         ".status-running { color: " +
         cssColor(colors::statusRunning) +
         "; }\n"
         ".status-paused, .idle-line { color: " +
         cssColor(colors::statusPaused) +
         "; }\n"
         ".error-line { color: " +
         cssColor(colors::error) +
         "; }\n"
         "button { background-image: none; box-shadow: none; text-shadow: none; border: none; "
         "border-radius: 12px; }\n"
         "button.icon-button { background-color: rgba(255,255,255,0.06); color: " +
         text +
         "; padding: 8px; border-radius: 10px; }\n"
         "button.icon-button:hover { background-color: rgba(255,255,255,0.12); }\n"
         "button.primary-light { background-color: #ffffff; color: " +
         cssColor(colors::canvas) +
         "; padding: 14px; font-size: 15px; font-weight: 600; }\n"
         "button.primary-light label { color: " +
         cssColor(colors::canvas) +
         "; }\n"
         "button.primary-dark { background-color: rgba(255,255,255,0.10); color: " +
         text +
         "; padding: 14px; font-size: 15px; font-weight: 600; "
         "border: 1px solid rgba(255,255,255,0.14); }\n"
         "progressbar trough { min-height: 4px; border-radius: 2px; background-color: "
         "rgba(255,255,255,0.10); border: none; }\n"
         "progressbar progress { min-height: 4px; border-radius: 2px; background-color: "
         "#ffffff; border: none; }\n"
         "scrolledwindow, viewport { background-color: transparent; }\n"
         ".project-card { background-color: rgba(255,255,255,0.05); border: 1px solid "
         "rgba(255,255,255,0.10); border-radius: 16px; padding: 12px 14px; }\n"
         ".elapsed-live { color: " +
         cssColor(colors::statusRunning) +
         "; }\n"
         ".elapsed-idle { color: " +
         muted +
         "; }\n"
         "button.play-button { padding: 0; border-radius: 15px; background-color: transparent; }\n"
         "menu menuitem { min-height: 48px; }\n"
         // The keyboard's place must show on the dark canvas: GTK draws this
         // ring only once the keyboard is used, so clicks stay unmarked.
         "*:focus { outline-color: " +
         cssColor(colors::focusRing) +
         "; outline-style: solid; outline-width: 2px; outline-offset: 1px; }\n"
         ".message-bar { background-color: " +
         cssColor(colors::surface) + "; color: " + text +
         "; padding: 10px 16px; border-radius: 10px; border: 1px solid rgba(255,255,255,0.12); }\n";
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
  provider->load_from_data(dark());
  Gtk::StyleContext::add_provider_for_screen(screen, provider,
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace vimo
