#pragma once

#include <atkmm/object.h>
#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>
#include <vector>

#include "app/core/components/live_text.h"

namespace vimo::testing {

// Walks a widget tree the way a person scans a screen: only what is visible.
inline void visit(Gtk::Widget& widget, const std::function<void(Gtk::Widget&)>& f,
                  bool visibleOnly = true) {
  if (visibleOnly && (!widget.get_visible() || !widget.get_child_visible())) return;
  f(widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (auto* child : container->get_children()) visit(*child, f, visibleOnly);
  }
}

// What a person reads on a widget that shows text: a label's text, a text
// drawn by hand, or what screen readers are given for other labels.
inline std::string readableText(Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label->get_text();
  if (auto* live = dynamic_cast<LiveText*>(&widget)) return live->text();
  if (auto accessible = widget.get_accessible();
      accessible && accessible->get_role() == Atk::ROLE_LABEL) {
    return accessible->get_name();
  }
  return {};
}

inline std::vector<std::string> visibleTexts(Gtk::Widget& root) {
  std::vector<std::string> out;
  visit(root, [&](Gtk::Widget& w) {
    if (auto text = readableText(w); !text.empty()) out.push_back(text);
  });
  return out;
}

// The first button labelled `label` below `root`, in tree order; hidden
// ones too when not `visibleOnly`.
inline Gtk::Button* buttonLabelled(Gtk::Widget& root, const std::string& label,
                                   bool visibleOnly = true) {
  Gtk::Button* found = nullptr;
  visit(
      root,
      [&](Gtk::Widget& w) {
        if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && !found && b->get_label() == label)
          found = b;
      },
      visibleOnly);
  return found;
}

// Buttons by their tooltip, which is also their accessible name.
inline std::vector<Gtk::Button*> buttonsWithTooltip(Gtk::Widget& root, const std::string& tooltip) {
  std::vector<Gtk::Button*> out;
  visit(root, [&](Gtk::Widget& w) {
    if (auto* b = dynamic_cast<Gtk::Button*>(&w); b && b->get_tooltip_text() == tooltip)
      out.push_back(b);
  });
  return out;
}

inline Gtk::Widget* widgetWithText(Gtk::Widget& root, const std::string& text) {
  Gtk::Widget* found = nullptr;
  visit(root, [&](Gtk::Widget& w) {
    if (!found && readableText(w) == text) found = &w;
  });
  return found;
}

// The menu items labelled `label` in the menus attached to widgets below
// `root`, in tree order; `index` picks among several.
inline Gtk::MenuItem* menuItem(Gtk::Widget& root, const std::string& label, int index = 0) {
  std::vector<Gtk::MenuItem*> found;
  visit(root, [&](Gtk::Widget& w) {
    for (GList* l = gtk_menu_get_for_attach_widget(w.gobj()); l != nullptr; l = l->next) {
      auto* menu = Glib::wrap(GTK_MENU(l->data));
      for (auto* child : menu->get_children()) {
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(child); item && item->get_label() == label) {
          found.push_back(item);
        }
      }
    }
  });
  return index < static_cast<int>(found.size()) ? found[index] : nullptr;
}

}  // namespace vimo::testing
