/*
 * Draws line icons with cairo, scaled to a square, and wraps them in a clickable button or a plain
 * mark. Both wrappers connect a draw handler that centres the square, takes the colour from the
 * current style and calls the shared painter. The button sends its tooltip through one setter,
 * which keeps the accessible name and the optional side hint in step. That hint is driven by
 * pointer events and a single delay timer, which is cancelled on leaving, clicking, unmapping and
 * destruction.
 */
#include "app/core/components/icon_button.h"

#include <atkmm/object.h>
#include <glibmm/main.h>
#include <gtkmm/menubutton.h>

#include <cmath>

namespace vimo {
namespace {

// Coordinates are fractions of the side `s`, with y growing downwards, so an icon keeps its
// proportions at any size. Cairo's stroke and fill clear the path, so each shape starts afresh
// after them.
void paintIcon(const Cairo::RefPtr<Cairo::Context>& cr, Icon icon, double s,
               const Gdk::RGBA& color) {
  cr->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
  // The line grows with the icon but stays at least 1.5 wide: size 18 gives about 1.64, while 16
  // would give 1.45 and is raised to 1.5.
  cr->set_line_width(std::max(1.5, s / 11));
  cr->set_line_cap(Cairo::LINE_CAP_ROUND);
  cr->set_line_join(Cairo::LINE_JOIN_ROUND);
  const double a = s * 0.2;
  const double b = s * 0.8;
  switch (icon) {
    case Icon::board: {  // a board: three columns of cards, as the projects and their tasks
      const double w = s * 0.17;
      const double gap = s * 0.065;
      // Centres the three columns: they and their gaps take 0.64 of the side, leaving 0.18 on
      // either side. At size 100 the columns start at 18, 41.5 and 65, and the last ends at 82.
      const double x0 = (s - 3 * w - 2 * gap) / 2;
      struct Card {
        int column;
        double top, bottom;
      };
      for (const auto& card : {Card{0, 0.2, 0.44}, Card{0, 0.54, 0.78}, Card{1, 0.2, 0.58},
                               Card{2, 0.2, 0.36}, Card{2, 0.46, 0.62}}) {
        const double x = x0 + card.column * (w + gap);
        cr->rectangle(x, s * card.top, w, s * (card.bottom - card.top));
      }
      cr->fill();
      break;
    }
    case Icon::sliders:  // three rails with knobs
      for (int i = 0; i < 3; ++i) {
        const double y = s * (0.25 + 0.25 * i);
        const double knob = s * (i == 1 ? 0.65 : 0.35);
        cr->move_to(a, y);
        cr->line_to(b, y);
        // Stroked before the knob is added; otherwise the arc would be joined to the rail's end
        // and filled with it.
        cr->stroke();
        cr->arc(knob, y, s * 0.08, 0, 2 * M_PI);
        cr->fill();
      }
      break;
    case Icon::barChart:
      for (int i = 0; i < 3; ++i) {
        const double x = s * (0.28 + 0.22 * i);
        const double top = s * (i == 0 ? 0.55 : i == 1 ? 0.25 : 0.42);
        cr->move_to(x, b);
        cr->line_to(x, top);
      }
      cr->stroke();
      break;
    case Icon::history: {  // a clock face whose rim turns back into an arrow
      const double c = s * 0.5;
      const double r = s * 0.32;
      // Runs clockwise from -162 to 135 degrees, leaving a gap of 63 degrees at the lower left.
      cr->arc(c, c, r, -M_PI * 0.9, M_PI * 0.75);
      cr->stroke();
      // The arrow's tip is the point where the arc starts, so changing the start angle above means
      // changing it here too.
      const double tipX = c + r * std::cos(-M_PI * 0.9);
      const double tipY = c + r * std::sin(-M_PI * 0.9);
      cr->move_to(tipX - s * 0.02, tipY - s * 0.16);
      cr->line_to(tipX, tipY);
      cr->line_to(tipX + s * 0.15, tipY + s * 0.03);
      cr->stroke();
      cr->move_to(c, c - r * 0.6);
      cr->line_to(c, c);
      cr->line_to(c + r * 0.45, c + r * 0.3);
      cr->stroke();
      break;
    }
    case Icon::report: {  // a page with a folded corner and three lines of figures
      const double left = s * 0.26;
      const double right = s * 0.74;
      const double fold = s * 0.16;
      // Traces the outline from the fold round to the fold again, then draws the flap's two inner
      // edges in the same stroke.
      cr->move_to(right - fold, a);
      cr->line_to(left, a);
      cr->line_to(left, b);
      cr->line_to(right, b);
      cr->line_to(right, a + fold);
      cr->line_to(right - fold, a);
      cr->line_to(right - fold, a + fold);
      cr->line_to(right, a + fold);
      cr->stroke();
      for (int i = 0; i < 3; ++i) {
        const double y = s * (0.47 + 0.13 * i);
        cr->move_to(s * 0.36, y);
        cr->line_to(s * (i == 2 ? 0.5 : 0.64), y);
      }
      cr->stroke();
      break;
    }
    case Icon::back:
      cr->move_to(s * 0.62, a);
      cr->line_to(s * 0.32, s * 0.5);
      cr->line_to(s * 0.62, b);
      cr->stroke();
      break;
    case Icon::add:
      cr->move_to(s * 0.5, a);
      cr->line_to(s * 0.5, b);
      cr->move_to(a, s * 0.5);
      cr->line_to(b, s * 0.5);
      cr->stroke();
      break;
    case Icon::remove:
      cr->move_to(a, s * 0.5);
      cr->line_to(b, s * 0.5);
      cr->stroke();
      break;
    case Icon::play:
      cr->move_to(s * 0.34, s * 0.24);
      cr->line_to(s * 0.76, s * 0.5);
      cr->line_to(s * 0.34, s * 0.76);
      cr->close_path();
      cr->fill();
      break;
    case Icon::stop:
      cr->rectangle(s * 0.3, s * 0.3, s * 0.4, s * 0.4);
      cr->fill();
      break;
    case Icon::chevronDown:
      cr->move_to(s * 0.28, s * 0.4);
      cr->line_to(s * 0.5, s * 0.62);
      cr->line_to(s * 0.72, s * 0.4);
      cr->stroke();
      break;
    case Icon::chevronRight:
      cr->move_to(s * 0.4, s * 0.28);
      cr->line_to(s * 0.62, s * 0.5);
      cr->line_to(s * 0.4, s * 0.72);
      cr->stroke();
      break;
    case Icon::subItem:
      cr->move_to(s * 0.3, s * 0.25);
      cr->line_to(s * 0.3, s * 0.6);
      cr->line_to(s * 0.75, s * 0.6);
      cr->move_to(s * 0.62, s * 0.47);
      cr->line_to(s * 0.75, s * 0.6);
      cr->line_to(s * 0.62, s * 0.73);
      cr->stroke();
      break;
    case Icon::moreVertical:
      for (double y : {0.25, 0.5, 0.75}) {
        // Filled one by one, so no line joins a dot to the next.
        cr->arc(s * 0.5, s * y, s * 0.07, 0, 2 * M_PI);
        cr->fill();
      }
      break;
  }
}

// Draws the icon in the middle of whatever room the drawing area was given:
// a box or a button may hand it more than its `size` square, and drawn from
// the corner it sat above and left of the centre.
void paintCentred(Gtk::Widget& area, const Cairo::RefPtr<Cairo::Context>& cr, Icon icon, int size,
                  const Gdk::RGBA& color) {
  // Rounded down to whole pixels so the icon's edges fall alike in any room: 31 px of room for an
  // 18 px icon gives an offset of 6, not 6.5.
  cr->translate(std::floor((area.get_allocated_width() - size) / 2.0),
                std::floor((area.get_allocated_height() - size) / 2.0));
  paintIcon(cr, icon, size, color);
}

}  // namespace

IconButton::IconButton(Icon icon, const Glib::ustring& tooltip, int size, Gtk::Menu* menu)
    : _icon(icon) {
  if (menu != nullptr) {
    // A MenuButton is also a Gtk::Button, so everything after this branch treats both kinds alike.
    auto opener = std::make_unique<Gtk::MenuButton>();
    opener->set_popup(*menu);
    _button = std::move(opener);
  } else {
    _button = std::make_unique<Gtk::Button>();
  }
  _drawing.set_size_request(size, size);
  _drawing.set_halign(Gtk::ALIGN_CENTER);
  _drawing.set_valign(Gtk::ALIGN_CENTER);
  _drawing.signal_draw().connect([this, size](const Cairo::RefPtr<Cairo::Context>& cr) {
    // Icon and colour are read at each draw: setIcon needs only a redraw, and the colour follows
    // the button's state, such as hovered or insensitive.
    paintCentred(_drawing, cr, _icon, size,
                 _button->get_style_context()->get_color(_button->get_state_flags()));
    return true;
  });
  _button->add(_drawing);
  _button->set_relief(Gtk::RELIEF_NONE);
  _button->get_style_context()->add_class("icon-button");
  setTooltip(tooltip);
  _button->show_all();
}

void IconButton::setIcon(Icon icon) {
  _icon = icon;
  _drawing.queue_draw();
}

void IconButton::setTooltip(const Glib::ustring& tooltip) {
  _button->set_tooltip_text(tooltip);
  setAccessibleName(tooltip);
  // Setting a tooltip text turns GTK's tooltip on again, so once the side hint exists it has to be
  // switched off each time.
  if (_hint) {
    _hintText->set_text(tooltip);
    _button->set_has_tooltip(false);
  }
}

// Call it once per button: every call builds another popover and connects the handlers again. The
// first text comes from the tooltip the constructor set; later ones arrive through setTooltip.
void IconButton::hintAside(Gtk::PositionType side) {
  _hintText = Gtk::manage(new Gtk::Label(_button->get_tooltip_text()));
  _hintText->set_margin_start(6);
  _hintText->set_margin_end(6);
  _hintText->show();
  _hint = Gtk::manage(new Gtk::Popover(*_button));
  // A modal popover would grab input and disturb the enter and leave events that drive the hint.
  _hint->set_modal(false);
  _hint->set_position(side);
  _hint->set_transitions_enabled(false);
  _hint->set_can_focus(false);
  _hint->get_style_context()->add_class("aside-hint");
  _hint->add(*_hintText);
  // The name stays the accessible one; only GTK's own tooltip goes.
  _button->set_has_tooltip(false);
  _button->add_events(Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
  // Connected ahead of the button's own handler; returning false lets the event go on to it, so
  // hover styling still works.
  _button->signal_enter_notify_event().connect(
      [this](GdkEventCrossing*) {
        _showHintSoon();
        return false;
      },
      false);
  _button->signal_leave_notify_event().connect(
      [this](GdkEventCrossing*) {
        _hideHint();
        return false;
      },
      false);
  _button->signal_clicked().connect([this] { _hideHint(); }, false);
  _button->signal_unmap().connect([this] { _hideHint(); }, false);
}

void IconButton::_showHintSoon() {
  // Drops a delay still running, so at most one is pending and a new entry starts the full wait
  // again.
  _hintDelay.disconnect();
  // GTK's own tooltip delay.
  _hintDelay = Glib::signal_timeout().connect(
      [this] {
        // The button may have left the screen during the wait. Returning false makes the timer
        // fire once.
        if (_hint && _button->get_mapped()) _hint->popup();
        return false;
      },
      500);
}

void IconButton::_hideHint() {
  // Cancels the wait as well as closing the hint, so a pointer that leaves after 200 ms brings up
  // nothing.
  _hintDelay.disconnect();
  if (_hint) _hint->popdown();
}

// Does nothing when the button has no accessible object. A later setTooltip replaces the name
// given here.
void IconButton::setAccessibleName(const Glib::ustring& name) {
  if (auto accessible = _button->get_accessible()) accessible->set_name(name);
}

IconMark::IconMark(Icon icon, const Glib::ustring& accessibleName, int size) : _icon(icon) {
  _drawing.set_size_request(size, size);
  _drawing.set_valign(Gtk::ALIGN_CENTER);
  _drawing.set_can_focus(false);
  _drawing.get_style_context()->add_class("icon-mark");
  if (auto accessible = _drawing.get_accessible()) {
    accessible->set_role(Atk::ROLE_ICON);
    accessible->set_name(accessibleName);
  }
  // With no button around it, the mark takes its colour from the drawing area's own style and
  // state.
  _drawing.signal_draw().connect([this, size](const Cairo::RefPtr<Cairo::Context>& cr) {
    paintCentred(_drawing, cr, _icon, size,
                 _drawing.get_style_context()->get_color(_drawing.get_state_flags()));
    return true;
  });
  _drawing.show();
}

}  // namespace vimo
