#pragma once

#include <gtkmm/dialog.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include <string>

namespace vimo {

// The pieces every form dialog shares, so they look and answer alike.

// Rows 8 px apart, columns `columnSpacing` apart, the dialog's margins.
void layOutFormGrid(Gtk::Grid& grid, int columnSpacing = 8);

// The line under the fields that says why something was refused: wrapped
// within `maxWidthChars` (a wider natural width would widen the dialog the
// moment it appears), in the error colour.
void styleProblemLine(Gtk::Label& problem, int maxWidthChars);

// A field's label: its text, at the start of its column, and the field it
// names (its mnemonic, which screen readers also read as the field's name).
void labelField(Gtk::Label& label, const std::string& text, Gtk::Widget& field);

// Cancel, then the confirming button (the default, on Enter, highlighted).
void addCancelAndConfirm(Gtk::Dialog& dialog, const std::string& cancel,
                         const std::string& confirm);

}  // namespace vimo
