#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>
#include <string>

namespace vimo {

// A rounded card: label on the left, control on the right. The label names
// the control for screen readers, as a visible label beside a field does.
// `labelOut` and `noteOut` receive the row's label and its note (a line
// below the label, hidden while empty) for rows whose words change later.
std::unique_ptr<Gtk::Box> settingsTile(const std::string& label, Gtk::Widget& control,
                                       Gtk::Label** labelOut = nullptr,
                                       Gtk::Label** noteOut = nullptr);

}  // namespace vimo
