/*
 * Draws a finished report table as a PDF through cairo and pango and returns the file's bytes.
 * Column widths are measured once when the writer is built; then the same page pass runs twice,
 * first with drawing off to count pages, then for real. Both passes share one vertical position
 * and one page counter, so every step must advance the position by the same amount whether or not
 * it draws, or the page total in the footer goes wrong. Cairo hands the output over in chunks, and
 * the result is complete only once the surface is finished.
 */
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "app/core/theme/app_theme.h"
#include "app/features/reports/data/report_writers.h"

namespace vimo {
namespace {

// In points, on all four sides. On A4 this leaves 595.276 - 96 = 499.276 across, and rows may
// reach down to 841.89 - 48 = 793.89.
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

// Cairo calls this with each chunk of output. The closure is the string in reportPdf, which has to
// outlive the surface because finishing it can still write.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A layout is a GObject, so it is released by dropping a reference; tab arrays and font
// descriptions have free functions of their own.
struct LayoutDeleter {
  void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct TabsDeleter {
  void operator()(PangoTabArray* tabs) const { pango_tab_array_free(tabs); }
};
struct FontDeleter {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// Borrows the cairo context and the table: both must outlive the writer, and the table must not
// change between measuring and drawing.
class PdfTableWriter {
 public:
  PdfTableWriter(cairo_t* cairo, PageSize page, const ReportTable& table)
      : _cairo(cairo),
        _page(page),
        _table(table),
        _body(_font(kBodySize, PANGO_WEIGHT_NORMAL)),
        _bold(_font(kBodySize, PANGO_WEIGHT_BOLD)),
        _title(_font(18, PANGO_WEIGHT_BOLD)),
        _sectionTitle(_font(12, PANGO_WEIGHT_BOLD)),
        _small(_font(kBodySize - 1, PANGO_WEIGHT_NORMAL)) {
    // Done in the body, when the fonts and the caches that measuring uses have all been
    // constructed.
    _measureColumns();
  }

  // Laid out twice: once to count the pages, once to draw them with "Page 2
  // of 7" at their foot.
  void write() {
    // The counting pass leaves _pageNumber at the last page, which becomes the total. It must come
    // first, since each footer of the drawing pass already needs that total.
    _drawing = false;
    _pass();
    _pages = _pageNumber;
    _drawing = true;
    _pass();
  }

 private:
  // Starts again from page one and the top margin, so the second pass breaks pages exactly where
  // the first did.
  void _pass() {
    _pageNumber = 1;
    _y = kMargin;
    _text(_table.title, _title.get(), kMargin, _contentWidth());
    _y += 28;
    for (const auto* line : {&_table.period, &_table.generated, &_table.rounding}) {
      if (line->empty()) continue;
      _text(*line, _body.get(), kMargin, _contentWidth(), 0.35);
      _y += 14;
    }
    if (!_table.emptyNote.empty()) {
      _y += 12;
      _text(_table.emptyNote, _body.get(), kMargin, _contentWidth());
    }
    for (const auto& section : _table.sections) {
      // On A4 the check below asks for 20 + 3 × 17 = 71 points above 793.89, so a title that would
      // start lower than 722.89 opens a new page.
      _y += 16;
      // A section title never ends a page alone: it needs its header and a line.
      if (_y + 20 + 3 * kRowHeight > _bottom()) _newPage();
      _text(section.title, _sectionTitle.get(), kMargin, _contentWidth());
      _y += 20;
      _header();
      // Words belong to rows by index. The list may be shorter than the rows; a row past its end
      // gets an empty string and takes no extra height.
      for (std::size_t i = 0; i < section.rows.size(); ++i)
        _row(section.rows[i], false, &section.title,
             i < section.words.size() ? section.words[i] : std::string());
      for (const auto& row : section.total) _row(row, true, &section.title);
    }
    if (!_table.sections.empty()) {
      _y += 16;
      // Keeps the grand total's header together with at least its first row.
      if (_y + 2 * kRowHeight > _bottom()) _newPage();
      _header(true);
      for (const auto& row : _table.total) _row(row, true, nullptr);
    }
    _endPage();
  }

  // Closes the current page with its footer. The counting pass returns at once: it must emit no
  // pages, and the total is not known yet.
  void _endPage() {
    if (!_drawing) return;
    if (!_table.pageOf.empty()) {
      auto footer = _table.pageOf;
      // The closing brace keeps "{page}" from matching inside "{pages}". On page 2 of 7, "{page} /
      // {pages}" becomes "2 / 7". Only the first occurrence of each mark is replaced.
      for (const auto& [mark, value] : {std::pair<std::string, int>{"{page}", _pageNumber},
                                        std::pair<std::string, int>{"{pages}", _pages}}) {
        const auto at = footer.find(mark);
        if (at != std::string::npos) footer.replace(at, mark.size(), std::to_string(value));
      }
      // _text draws at _y, so the position is moved into the bottom margin for the footer (807.89
      // on A4) and put back afterwards.
      const double y = _y;
      _y = _page.height - kMargin + 14;
      const double width = _measure(footer, _body.get());
      // Right-aligned by starting one measured width left of the margin. The extra point of room
      // keeps the ellipsis away from text that just fits.
      _text(footer, _body.get(), _page.width - kMargin - width, width + 1, 0.35);
      _y = y;
    }
    cairo_show_page(_cairo);
  }
  [[nodiscard]] double _contentWidth() const { return _page.width - 2 * kMargin; }
  [[nodiscard]] double _bottom() const { return _page.height - kMargin; }

  // Static, so the constructor's initializer list can call it before the object is complete. Pango
  // takes sizes as integers in units of 1/PANGO_SCALE.
  static std::unique_ptr<PangoFontDescription, FontDeleter> _font(double size, PangoWeight weight) {
    std::unique_ptr<PangoFontDescription, FontDeleter> font(
        pango_font_description_from_string(kFontFamilies));
    pango_font_description_set_size(font.get(), static_cast<int>(size * PANGO_SCALE));
    pango_font_description_set_weight(font.get(), weight);
    return font;
  }

  // One layout per font, so a font is set once and not at every cell.
  PangoLayout* _layoutFor(const PangoFontDescription* font) {
    // Keyed by the font's address, so the fonts must stay where they are for the writer's life.
    // The layout is shared: width, ellipsis and text are whatever the last caller left, and each
    // caller sets all three.
    auto& layout = _layouts[font];
    if (!layout) {
      layout.reset(pango_cairo_create_layout(_cairo));
      pango_layout_set_font_description(layout.get(), font);
      // A name with a line break stays on its row (shown as a mark).
      pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    }
    return layout.get();
  }

  // A text's width in points, each text measured once per font: a year's
  // report repeats the same figures thousands of times.
  double _measure(const std::string& text, const PangoFontDescription* font) {
    const auto key = std::make_pair(font, text);
    const auto known = _widthsOf.find(key);
    if (known != _widthsOf.end()) return known->second;
    auto* layout = _layoutFor(font);
    // No width and no ellipsis, or a limit left by _text would cut the text and a too small width
    // would be cached.
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    const double points = static_cast<double>(width) / PANGO_SCALE;
    _widthsOf.emplace(key, points);
    return points;
  }

  // Figure columns as wide as their widest cell; the first column takes the rest.
  void _measureColumns() {
    // Header and sums are measured in bold, lines in the body font, as they are drawn. With widest
    // figures of 60, 40 and 50 points, the columns become 72, 52 and 62, and on A4 the first
    // column gets 499.276 - 186 = 313.276. It is never set below 80.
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

  // Draws one line with its top at _y, cut with an ellipsis at `width`. It leaves _y alone: moving
  // down is the caller's part, in both passes.
  void _text(const std::string& text, const PangoFontDescription* font, double x, double width,
             double grey = 0) {
    if (!_drawing) return;
    auto* layout = _layoutFor(font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_set_source_rgb(_cairo, grey, grey, grey);
    cairo_move_to(_cairo, x, _y);
    pango_cairo_show_layout(_cairo, layout);
  }

  // A row's figures in one layout, each right-aligned on its column's edge
  // by a tab stop: a year's report has thousands of rows, and a layout per
  // figure cost most of the PDF's time.
  void _figures(const ReportTable::Row& row, const PangoFontDescription* font, double left) {
    if (!_drawing) return;
    std::string text;
    // Every column gets its tab even when the row is too short for it, so a missing figure does
    // not shift the ones after it.
    for (std::size_t i = 1; i < _widths.size(); ++i) {
      text += '\t';
      if (i < row.size()) text += row[i];
    }
    auto* layout = _layoutFor(font);
    // Built once, as the widths are fixed after construction. Stops count from `left`, the first
    // column's right edge: widths of 72 and 52 put them at 72 - 6 = 66 and 124 - 6 = 118.
    if (!_tabs) {
      _tabs.reset(pango_tab_array_new(static_cast<int>(_widths.size()), TRUE));
      double right = 0;
      for (std::size_t i = 1; i < _widths.size(); ++i) {
        right += _widths[i];
        pango_tab_array_set_tab(_tabs.get(), static_cast<int>(i - 1), PANGO_TAB_RIGHT,
                                static_cast<int>(right - kCellPadding));
      }
    }
    pango_layout_set_tabs(layout, _tabs.get());
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_set_source_rgb(_cairo, 0, 0, 0);
    cairo_move_to(_cairo, left, _y);
    pango_cairo_show_layout(_cairo, layout);
    // The same layout serves _text for this font, so the stops must not stay on it.
    pango_layout_set_tabs(layout, nullptr);
  }

  void _cells(const ReportTable::Row& row, const PangoFontDescription* font) {
    // A table without columns has no widths, and _widths[0] below would not exist.
    if (_widths.empty()) return;
    if (!row.empty() && !row[0].empty()) {
      _text(row[0], font, kMargin + kCellPadding, _widths[0] - 2 * kCellPadding);
    }
    _figures(row, font, kMargin + _widths[0]);
  }

  // The grand total's header names no lines.
  void _header(bool grandTotal = false) {
    if (_drawing) {
      cairo_set_source_rgb(_cairo, 0.94, 0.93, 0.96);
      cairo_rectangle(_cairo, kMargin, _y - 2, _contentWidth(), kRowHeight);
      cairo_fill(_cairo);
    }
    // A copy, so that clearing the first cell leaves the table's own header whole for later
    // sections and pages.
    auto header = _table.header;
    if (grandTotal && !header.empty()) header[0].clear();
    _cells(header, _bold.get());
    _y += kRowHeight;
  }

  // What a line's sessions were for, under it in grey, wrapped: the layout,
  // its width set, and the height it takes.
  double _layOutWords(const std::string& words) {
    // A layout of its own, because those from _layoutFor keep everything in a single paragraph and
    // these words may run over several lines. It is used in the counting pass too, where the
    // height decides the page breaks.
    if (!_wordsLayout) {
      _wordsLayout.reset(pango_cairo_create_layout(_cairo));
      pango_layout_set_font_description(_wordsLayout.get(), _small.get());
      pango_layout_set_wrap(_wordsLayout.get(), PANGO_WRAP_WORD_CHAR);
    }
    const double width = _contentWidth() - 4 * kCellPadding;
    pango_layout_set_width(_wordsLayout.get(), static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_text(_wordsLayout.get(), words.c_str(), static_cast<int>(words.size()));
    int layoutWidth = 0;
    int height = 0;
    pango_layout_get_size(_wordsLayout.get(), &layoutWidth, &height);
    return static_cast<double>(height) / PANGO_SCALE + 3;
  }

  void _row(const ReportTable::Row& row, bool total, const std::string* section,
            const std::string& words = {}) {
    // A row and its words move to the next page together. On A4 at _y = 770 a bare row ends at 787
    // and fits; with 25 points of words it would end at 812, past 793.89, so a new page starts
    // first.
    const double wordsHeight = words.empty() ? 0 : _layOutWords(words);
    if (_y + kRowHeight + wordsHeight > _bottom()) {
      _newPage();
      // The table goes on: its title and header again at the top.
      if (section != nullptr) {
        _text(*section, _bold.get(), kMargin, _contentWidth(), 0.35);
        _y += 16;
      }
      _header();
    }
    if (total && _drawing) {
      cairo_set_source_rgb(_cairo, 0.5, 0.5, 0.5);
      cairo_set_line_width(_cairo, 0.8);
      cairo_move_to(_cairo, kMargin, _y - 2);
      cairo_line_to(_cairo, kMargin + _contentWidth(), _y - 2);
      cairo_stroke(_cairo);
    }
    _cells(row, total ? _bold.get() : _body.get());
    _y += kRowHeight;
    if (wordsHeight > 0) {
      if (_drawing) {
        _layOutWords(words);
        cairo_set_source_rgb(_cairo, 0.35, 0.35, 0.35);
        // Indented 18 points and raised 3 towards the row. With the width set in _layOutWords, the
        // text ends 6 points short of the right margin.
        cairo_move_to(_cairo, kMargin + 3 * kCellPadding, _y - 3);
        pango_cairo_show_layout(_cairo, _wordsLayout.get());
      }
      _y += wordsHeight;
    }
  }

  // The counter rises in both passes, although _endPage does nothing while counting.
  void _newPage() {
    _endPage();
    ++_pageNumber;
    _y = kMargin;
  }

  cairo_t* _cairo;
  PageSize _page;
  const ReportTable& _table;
  std::map<const PangoFontDescription*, std::unique_ptr<PangoLayout, LayoutDeleter>> _layouts;
  std::map<std::pair<const PangoFontDescription*, std::string>, double> _widthsOf;
  std::unique_ptr<PangoFontDescription, FontDeleter> _body;
  std::unique_ptr<PangoFontDescription, FontDeleter> _bold;
  std::unique_ptr<PangoFontDescription, FontDeleter> _title;
  std::unique_ptr<PangoFontDescription, FontDeleter> _sectionTitle;
  std::unique_ptr<PangoFontDescription, FontDeleter> _small;
  std::unique_ptr<PangoLayout, LayoutDeleter> _wordsLayout;
  // Padding included, index 0 being the name column. Filled by the constructor and not changed
  // later.
  std::vector<double> _widths;
  std::unique_ptr<PangoTabArray, TabsDeleter> _tabs;
  // Top of whatever comes next, in points from the page's top edge.
  double _y = 0;
  bool _drawing = false;
  int _pageNumber = 1;
  int _pages = 1;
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
    // The writer's layouts were created from this context, so the inner block releases them before
    // the context is destroyed.
    PdfTableWriter writer(cairo, page, table);
    writer.write();
  }
  cairo_destroy(cairo);
  // Finishing writes out what cairo still holds, so the status is read after it, and before the
  // surface is given up. An error stays on the surface, which is why one check at the end is
  // enough.
  cairo_surface_finish(surface);
  const auto status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("PDF: ") + cairo_status_to_string(status));
  }
  return bytes;
}

}  // namespace vimo
