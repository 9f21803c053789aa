#include "app/core/components/live_text.h"

#include <atkmm/object.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vimo {
namespace {

bool isClockText(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == ':'; });
}

int clockIndex(char c) { return c == ':' ? 10 : c - '0'; }

// What a screen reader is given: a running clock ("01:02:03", or one that
// ends a text, "Auto-paused · 00:03:10") loses its seconds, so its name
// changes once a minute instead of announcing every second; any other text,
// a clock standing still included, is read as shown.
std::string spokenText(const std::string& text, bool running) {
  if (!running) return text;
  const auto wordStart = text.rfind(' ') == std::string::npos ? 0 : text.rfind(' ') + 1;
  const auto clock = text.substr(wordStart);
  if (!isClockText(clock) || std::count(clock.begin(), clock.end(), ':') != 2) return text;
  return text.substr(0, text.rfind(':'));
}

}  // namespace

LiveText::LiveText(const char* styleClass, TextFeatures features) : _features(features) {
  set_has_window(false);
  get_style_context()->add_class(styleClass);
  set_halign(Gtk::ALIGN_CENTER);
  get_accessible()->set_role(Atk::ROLE_LABEL);
}

void LiveText::setText(const std::string& text, bool running) {
  if (auto spoken = spokenText(text, running); spoken != _spoken) {
    _spoken = std::move(spoken);
    get_accessible()->set_name(_spoken);
  }
  if (text == _text) return;
  const std::string previous = std::exchange(_text, text);
  const bool wasClock = _isClock;
  _isClock = isClockText(_text);
  _line.reset();
  if (measure() != _requested) {
    queue_resize();
  } else if (wasClock && _isClock && previous.size() == _text.size()) {
    queueDrawOfChangedCharacters(previous);
  } else {
    queue_draw();
  }
}

void LiveText::queueDrawOfChangedCharacters(const std::string& previous) {
  // A new second mostly changes the last digit: only the changed characters
  // are redrawn, which keeps the window's repaint (and everything under it)
  // to a few pixels.
  const auto first =
      std::mismatch(_text.begin(), _text.end(), previous.begin()).first - _text.begin();
  const auto last =
      _text.size() -
      (std::mismatch(_text.rbegin(), _text.rend(), previous.rbegin()).first - _text.rbegin());
  double x = (get_allocated_width() - measure().width) / 2.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(first); ++i)
    x += advance(_text[i]) + _features.letterSpacingPx;
  double end = x;
  for (std::size_t i = first; i < last; ++i) end += advance(_text[i]) + _features.letterSpacingPx;
  // A pixel either side for the rounding of each image's place and its antialiased edge.
  const int left = static_cast<int>(std::floor(x)) - 1;
  // GTK 3 takes the area of a widget without a window of its own in its
  // parent window's coordinates, not in the widget's.
  const auto allocation = get_allocation();
  const int originX = allocation.get_x();
  const int originY = allocation.get_y();
  queue_draw_area(originX + left, originY, static_cast<int>(std::ceil(end)) + 2 - left,
                  allocation.get_height());
}

Glib::RefPtr<Pango::Layout> LiveText::shape(const std::string& text) const {
  // The widget's Pango context carries the font of its style classes.
  auto layout = const_cast<LiveText*>(this)->create_pango_layout(text);
  PangoAttrList* attributes = pango_attr_list_new();
  // A clock's characters are spaced by hand (see on_draw).
  if (_features.letterSpacingPx != 0 && !_isClock) {
    pango_attr_list_insert(attributes, pango_attr_letter_spacing_new(static_cast<int>(
                                           std::lround(_features.letterSpacingPx * PANGO_SCALE))));
  }
  if (_features.tabularFigures)
    pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum"));
  pango_layout_set_attributes(layout->gobj(), attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

const LiveText::ClockCharacter& LiveText::clockCharacter(char c) const {
  auto& character = _clockCharacters[clockIndex(c)];
  if (!character.layout) {
    character.layout = shape(std::string(1, c));
    int width = 0;
    int height = 0;
    character.layout->get_size(width, height);
    character.advance = static_cast<double>(width) / PANGO_SCALE;
    character.height = static_cast<int>(std::ceil(static_cast<double>(height) / PANGO_SCALE));
  }
  return character;
}

const LiveText::CharacterImage& LiveText::clockImage(char c) {
  auto& image = _clockImages[clockIndex(c)];
  if (!image.surface) {
    const auto& layout = clockCharacter(c).layout;
    layout->get_pixel_size(image.width, image.height);
    image.width = std::max(image.width, 1) + 1;  // room for the antialiased edge
    image.height = std::max(image.height, 1);
    auto window = get_window();
    image.surface = window ? window->create_similar_surface(Cairo::CONTENT_COLOR_ALPHA, image.width,
                                                            image.height)
                           : Cairo::RefPtr<Cairo::Surface>(Cairo::ImageSurface::create(
                                 Cairo::FORMAT_ARGB32, image.width, image.height));
    auto cr = Cairo::Context::create(image.surface);
    get_style_context()->render_layout(cr, 0, 0, layout);
  }
  return image;
}

LiveText::Extent LiveText::measure() const {
  Extent extent;
  if (!_isClock || _text.empty()) {
    if (!_line) _line = shape(_text);
    _line->get_pixel_size(extent.width, extent.height);
    return extent;
  }
  double width = 0;
  for (char c : _text) {
    const auto& character = clockCharacter(c);
    width += character.advance;
    extent.height = std::max(extent.height, character.height);
  }
  width += _features.letterSpacingPx * static_cast<double>(_text.size() - 1);
  extent.width = static_cast<int>(std::ceil(width));
  return extent;
}

Gtk::SizeRequestMode LiveText::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_CONSTANT_SIZE;
}

void LiveText::get_preferred_width_vfunc(int& minimum, int& natural) const {
  _requested = measure();
  minimum = natural = _requested.width;
}

void LiveText::get_preferred_height_vfunc(int& minimum, int& natural) const {
  _requested = measure();
  minimum = natural = _requested.height;
}

bool LiveText::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const auto extent = measure();
  // Centred in whatever room it was given, as a label with its default alignment.
  double x = (get_allocated_width() - extent.width) / 2.0;
  const double y = (get_allocated_height() - extent.height) / 2.0;
  if (!_isClock || _text.empty()) {
    get_style_context()->render_layout(cr, x, y, _line);
    return true;
  }
  double clipLeft = 0;
  double clipTop = 0;
  double clipRight = 0;
  double clipBottom = 0;
  cr->get_clip_extents(clipLeft, clipTop, clipRight, clipBottom);
  for (char c : _text) {
    // Whole pixels, as hinted text is placed, so each image lands unscaled.
    const auto& image = clockImage(c);
    const double left = std::round(x);
    const double top = std::round(y);
    if (left < clipRight && left + image.width > clipLeft) {
      cr->set_source(image.surface, left, top);
      cr->rectangle(left, top, image.width, image.height);
      cr->fill();
    }
    x += advance(c) + _features.letterSpacingPx;
  }
  return true;
}

void LiveText::forgetShapes() {
  _line.reset();
  _clockCharacters = {};
  _clockImages = {};
  queue_resize();
}

void LiveText::on_style_updated() {
  Gtk::Widget::on_style_updated();
  forgetShapes();
}

void LiveText::on_screen_changed(const Glib::RefPtr<Gdk::Screen>& previous) {
  Gtk::Widget::on_screen_changed(previous);
  forgetShapes();
}

void LiveText::on_unrealize() {
  _clockImages = {};  // they belong to the window being let go
  Gtk::Widget::on_unrealize();
}

}  // namespace vimo
