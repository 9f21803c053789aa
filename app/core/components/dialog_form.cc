/*
 * Applies shared spacing, alignment and style classes to widgets that the caller creates and owns.
 * The functions keep no state and don't call one another, so a dialog can use them separately.
 */
#include "app/core/components/dialog_form.h"

#include <gtkmm/button.h>

namespace vimo {

void layOutFormGrid(Gtk::Grid& grid, int columnSpacing) {
  grid.set_row_spacing(8);
  grid.set_column_spacing(columnSpacing);
  grid.set_margin_start(16);
  grid.set_margin_end(16);
  grid.set_margin_top(12);
  grid.set_margin_bottom(12);
}

void styleProblemLine(Gtk::Label& problem, int maxWidthChars) {
  problem.set_line_wrap(true);
  problem.set_max_width_chars(maxWidthChars);
  problem.set_xalign(0);
  problem.get_style_context()->add_class("error-line");
}

void addCancelAndConfirm(Gtk::Dialog& dialog, const std::string& cancel,
                         const std::string& confirm) {
  dialog.add_button(cancel, Gtk::RESPONSE_CANCEL);
  // add_button returns the new button, so the style class lands on the confirming button alone.
  dialog.add_button(confirm, Gtk::RESPONSE_OK)->get_style_context()->add_class("suggested-action");
  // Must follow the add_button calls: GTK looks for the response among buttons already in the
  // dialog.
  dialog.set_default_response(Gtk::RESPONSE_OK);
}

void labelField(Gtk::Label& label, const std::string& text, Gtk::Widget& field) {
  label.set_text(text);
  label.set_xalign(0);
  label.set_mnemonic_widget(field);
}

}  // namespace vimo
