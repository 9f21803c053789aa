#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>

#include "app/core/theme/app_theme.h"
#include "app/features/reports/data/report_writers.h"

namespace vimo {
namespace {

constexpr double kMargin = 48;
constexpr double kCellPadding = 6;
constexpr double kRowHeight = 17;
constexpr double kBodySize = 9;

struct PageSize {
  double width;
  double height;
};

// Points: A4 is 210 × 297 mm, US Letter 8.5 × 11 in.
constexpr PageSize kA4{595.276, 841.89};
constexpr PageSize kLetter{612, 792};

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

class PdfTableWriter {
 public:
  PdfTableWriter(cairo_t* cairo, PageSize page, const ReportTable& table)
      : _cairo(cairo),
        _page(page),
        _table(table),
        _layout(pango_cairo_create_layout(cairo)),
        _body(_font(kBodySize, PANGO_WEIGHT_NORMAL)),
        _bold(_font(kBodySize, PANGO_WEIGHT_BOLD)) {
    _measureColumns();
  }

  void write() {
    _y = kMargin;
    _text(_table.title, _font(18, PANGO_WEIGHT_BOLD).get(), kMargin, _contentWidth(), false);
    _y += 28;
    for (const auto* line : {&_table.period, &_table.generated, &_table.rounding}) {
      if (line->empty()) continue;
      _text(*line, _body.get(), kMargin, _contentWidth(), false, 0.35);
      _y += 14;
    }
    if (!_table.emptyNote.empty()) {
      _y += 12;
      _text(_table.emptyNote, _body.get(), kMargin, _contentWidth(), false);
    }
    for (const auto& section : _table.sections) {
      _y += 16;
      // A section title never ends a page alone: it needs its header and a line.
      if (_y + 20 + 3 * kRowHeight > _bottom()) _newPage();
      _text(section.title, _font(12, PANGO_WEIGHT_BOLD).get(), kMargin, _contentWidth(), false);
      _y += 20;
      _header();
      for (const auto& row : section.rows) _row(row, false, &section.title);
      for (const auto& row : section.total) _row(row, true, &section.title);
    }
    if (!_table.sections.empty()) {
      _y += 16;
      if (_y + 2 * kRowHeight > _bottom()) _newPage();
      _header(true);
      for (const auto& row : _table.total) _row(row, true, nullptr);
    }
    cairo_show_page(_cairo);
  }

 private:
  [[nodiscard]] double _contentWidth() const { return _page.width - 2 * kMargin; }
  [[nodiscard]] double _bottom() const { return _page.height - kMargin; }

  static std::unique_ptr<PangoFontDescription, FontDeleter> _font(double size, PangoWeight weight) {
    std::unique_ptr<PangoFontDescription, FontDeleter> font(
        pango_font_description_from_string(kFontFamilies));
    pango_font_description_set_size(font.get(), static_cast<int>(size * PANGO_SCALE));
    pango_font_description_set_weight(font.get(), weight);
    return font;
  }

  double _measure(const std::string& text, const PangoFontDescription* font) {
    pango_layout_set_font_description(_layout.get(), font);
    pango_layout_set_width(_layout.get(), -1);
    pango_layout_set_text(_layout.get(), text.c_str(), static_cast<int>(text.size()));
    int width = 0;
    int height = 0;
    pango_layout_get_size(_layout.get(), &width, &height);
    return static_cast<double>(width) / PANGO_SCALE;
  }

  // Figure columns as wide as their widest cell; the first column takes the rest.
  void _measureColumns() {
    const auto columns = _table.columns();
    _widths.assign(columns, 0);
    auto widen = [&](const ReportTable::Row& row, const PangoFontDescription* font) {
      for (std::size_t i = 1; i < std::min(columns, row.size()); ++i) {
        if (!row[i].empty()) _widths[i] = std::max(_widths[i], _measure(row[i], font));
      }
    };
    widen(_table.header, _bold.get());
    for (const auto& section : _table.sections) {
      for (const auto& row : section.rows) widen(row, _body.get());
      for (const auto& row : section.total) widen(row, _bold.get());
    }
    for (const auto& row : _table.total) widen(row, _bold.get());
    double figures = 0;
    for (std::size_t i = 1; i < columns; ++i) {
      _widths[i] += 2 * kCellPadding;
      figures += _widths[i];
    }
    if (columns > 0) _widths[0] = std::max(80.0, _contentWidth() - figures);
  }

  void _text(const std::string& text, const PangoFontDescription* font, double x, double width,
             bool alignRight, double grey = 0) {
    pango_layout_set_font_description(_layout.get(), font);
    pango_layout_set_width(_layout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(_layout.get(), PANGO_ELLIPSIZE_END);
    // A name with a line break stays on its row (shown as a mark).
    pango_layout_set_single_paragraph_mode(_layout.get(), TRUE);
    pango_layout_set_alignment(_layout.get(), alignRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    pango_layout_set_text(_layout.get(), text.c_str(), static_cast<int>(text.size()));
    cairo_set_source_rgb(_cairo, grey, grey, grey);
    cairo_move_to(_cairo, x, _y);
    pango_cairo_show_layout(_cairo, _layout.get());
  }

  void _cells(const ReportTable::Row& row, const PangoFontDescription* font) {
    double x = kMargin;
    for (std::size_t i = 0; i < _widths.size(); ++i) {
      if (i < row.size() && !row[i].empty()) {
        _text(row[i], font, x + kCellPadding, _widths[i] - 2 * kCellPadding, i > 0);
      }
      x += _widths[i];
    }
  }

  // The grand total's header names no lines.
  void _header(bool grandTotal = false) {
    cairo_set_source_rgb(_cairo, 0.94, 0.93, 0.96);
    cairo_rectangle(_cairo, kMargin, _y - 2, _contentWidth(), kRowHeight);
    cairo_fill(_cairo);
    auto header = _table.header;
    if (grandTotal && !header.empty()) header[0].clear();
    _cells(header, _bold.get());
    _y += kRowHeight;
  }

  void _row(const ReportTable::Row& row, bool total, const std::string* section) {
    if (_y + kRowHeight > _bottom()) {
      _newPage();
      // The table goes on: its title and header again at the top.
      if (section != nullptr) {
        _text(*section, _bold.get(), kMargin, _contentWidth(), false, 0.35);
        _y += 16;
      }
      _header();
    }
    if (total) {
      cairo_set_source_rgb(_cairo, 0.5, 0.5, 0.5);
      cairo_set_line_width(_cairo, 0.8);
      cairo_move_to(_cairo, kMargin, _y - 2);
      cairo_line_to(_cairo, kMargin + _contentWidth(), _y - 2);
      cairo_stroke(_cairo);
    }
    _cells(row, total ? _bold.get() : _body.get());
    _y += kRowHeight;
  }

  void _newPage() {
    cairo_show_page(_cairo);
    _y = kMargin;
  }

  cairo_t* _cairo;
  PageSize _page;
  const ReportTable& _table;
  std::unique_ptr<PangoLayout, LayoutDeleter> _layout;
  std::unique_ptr<PangoFontDescription, FontDeleter> _body;
  std::unique_ptr<PangoFontDescription, FontDeleter> _bold;
  std::vector<double> _widths;
  double _y = 0;
};

}  // namespace

std::string reportPdf(const ReportTable& table, bool letterPaper) {
  const auto page = letterPaper ? kLetter : kA4;
  std::string bytes;
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(appendTo, &bytes, page.width, page.height);
  const std::string title = table.title + " · " + table.period;
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Vimo-vimo");
  cairo_t* cairo = cairo_create(surface);
  {
    PdfTableWriter writer(cairo, page, table);
    writer.write();
  }
  cairo_destroy(cairo);
  cairo_surface_finish(surface);
  const auto status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("PDF: ") + cairo_status_to_string(status));
  }
  return bytes;
}

}  // namespace vimo
