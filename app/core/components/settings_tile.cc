/*
 * Builds one settings row: a column of words that takes the spare width, then the caller's
 * control. The caller owns the returned row, but the labels handed out through the pointers are
 * managed by it and last no longer than it does.
 */
#include "app/core/components/settings_tile.h"

namespace vimo {

std::unique_ptr<Gtk::Box> settingsTile(const std::string& label, Gtk::Widget& control,
                                       Gtk::Label** labelOut, Gtk::Label** noteOut) {
  auto row = std::make_unique<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  row->get_style_context()->add_class("project-card");
  auto* words = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 2));
  auto* text = Gtk::manage(new Gtk::Label(label));
  text->set_xalign(0);
  text->set_line_wrap(true);
  text->get_style_context()->add_class("body-large");
  text->set_mnemonic_widget(control);
  words->pack_start(*text, false, false);
  if (labelOut != nullptr) *labelOut = text;
  // A control that already has an accessible name keeps it; only a nameless one takes the label.
  if (auto accessible = control.get_accessible()) {
    if (accessible->get_name().empty()) accessible->set_name(label);
  }
  if (noteOut != nullptr) {
    auto* why = Gtk::manage(new Gtk::Label());
    why->set_xalign(0);
    why->set_line_wrap(true);
    why->get_style_context()->add_class("body-medium");
    // show_all() on the window passes over the note, so whoever gives it text must also show it.
    why->set_no_show_all(true);
    words->pack_start(*why, false, false);
    *noteOut = why;
  }
  // The words and the control share one centre line, however tall either is.
  words->set_valign(Gtk::ALIGN_CENTER);
  control.set_valign(Gtk::ALIGN_CENTER);
  row->pack_start(*words, true, true);
  row->pack_start(control, false, false);
  return row;
}

}  // namespace vimo
