// The cell painter: the visible rows and columns' edges from the sheet's position index,
// then grid lines, fills, texts and borders in that order, so that a fill hides the grid
// and a border shared by two cells is one line.
#include "spreadsheet/view/cell_painter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/fonts/font_description.h"
#include "platform/graphics/canvas.h"
#include "platform/text/line_break.h"
#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cell_style_helper.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

namespace cell_painter_detail {

namespace gfx = platform::graphics;

constexpr uint32_t kGridColor = 0xD4D4D4;
// Given in pixels at 100 percent zoom; Draw scales it and keeps at least one pixel, and the icons
// use the same padding as the texts.
constexpr int32_t kTextPadding = 2;
constexpr uint32_t kCommentMark = 0x0000FF;  // red, in the canvas's BGR order
constexpr int32_t kCommentMarkSize = 6;

// An edge list: the visible items of an axis with their start and size on the canvas.
struct CellSpan {
  // The row or column number in the sheet. Neighbouring spans can skip numbers, because AxisSpans
  // leaves out items without a visible size.
  int32_t Index;
  int32_t Start;
  int32_t Size;
};

// Scales by a percentage and rounds halves away from zero: adding 50 with the sign of the value
// before the truncating division turns 3 pixels at 150 percent (4.5) into 5, and -3 into -5. The
// product is formed in 64 bits, so a position far down the sheet does not overflow before the
// division.
int32_t ZoomedPixels(int64_t pixels, int32_t zoom) {
  return static_cast<int32_t>((pixels * zoom + (pixels >= 0 ? 50 : -50)) / 100);
}

// Both edges of an item come from its absolute position, not from adding up zoomed sizes, so
// rounding errors do not pile up and neighbours share an edge exactly. Two items of 3 pixels at
// 150 percent get the edges 0, 5 and 9, hence the sizes 5 and 4. The origin is in unzoomed pixels
// and is subtracted before scaling; `at` is a canvas offset added afterwards.
std::vector<CellSpan> AxisSpans(SpreadSheetTableItems& items, int32_t first, int32_t last,
                                int32_t origin, int32_t zoom, int32_t at) {
  std::vector<CellSpan> spans;
  for (int32_t i = first; i <= last; ++i) {
    const int32_t a = at + ZoomedPixels(int64_t(items.GetAbsolutePosition(i)) - origin, zoom);
    const int32_t b = at + ZoomedPixels(int64_t(items.GetAbsolutePosition(i + 1)) - origin, zoom);
    // An item whose two edges land on the same pixel is dropped, so the result may be empty and
    // callers must check before using front() or back().
    if (b > a) spans.push_back({i, a, b - a});
  }
  return spans;
}

// Both clDefault and clNone count as "no colour given" here, so a caller that must tell them apart
// has to test before calling.
uint32_t ColorOr(Color c, uint32_t fallback) {
  return c == clDefault || c == clNone ? fallback : c;
}

bool FontHas(FontStyles set, FontStyle s) {
  return (set & static_cast<uint8_t>(s)) != 0;
}

// The canvas rectangle of a block of cells from its corner items' positions.
core::Rect BlockRect(SpreadSheetTableView& sheet, const Area& a, const core::Point& origin,
                     int32_t zoom, const core::Point& at) {
  // Uses the same edge arithmetic as AxisSpans, so a merged area lines up with the cells around it
  // to the pixel. Right and bottom are exclusive, being the start of the item after the block. The
  // result may reach beyond the visible block, and Draw's outer clip cuts it there.
  return {
      at.X + ZoomedPixels(int64_t(sheet.Columns().GetAbsolutePosition(a.Left)) - origin.X, zoom),
      at.Y + ZoomedPixels(int64_t(sheet.Rows().GetAbsolutePosition(a.Top)) - origin.Y, zoom),
      at.X +
          ZoomedPixels(int64_t(sheet.Columns().GetAbsolutePosition(a.Right + 1)) - origin.X, zoom),
      at.Y +
          ZoomedPixels(int64_t(sheet.Rows().GetAbsolutePosition(a.Bottom + 1)) - origin.Y, zoom)};
}

// The width of a border style in pixels (double lines take three).
int32_t BorderWidth(SpreadSheetCellBorderStyle s) {
  switch (s) {
    case SpreadSheetCellBorderStyle::sscbsMedium:
    case SpreadSheetCellBorderStyle::sscbsMediumDashed:
    case SpreadSheetCellBorderStyle::sscbsMediumDashDot:
    case SpreadSheetCellBorderStyle::sscbsMediumDashDotDot:
    case SpreadSheetCellBorderStyle::sscbsSlantedDashDot:
      return 2;
    case SpreadSheetCellBorderStyle::sscbsThick:
    case SpreadSheetCellBorderStyle::sscbsDouble:
      return 3;
    default:
      return 1;
  }
}

gfx::PenStyle BorderPenStyle(SpreadSheetCellBorderStyle s) {
  // The medium styles share the pattern of their thin counterparts and differ just by the width
  // from BorderWidth; the slanted style is drawn as a plain dash-dot.
  switch (s) {
    case SpreadSheetCellBorderStyle::sscbsDotted:
    case SpreadSheetCellBorderStyle::sscbsHair:
      return gfx::PenStyle::Dot;
    case SpreadSheetCellBorderStyle::sscbsDashed:
    case SpreadSheetCellBorderStyle::sscbsMediumDashed:
      return gfx::PenStyle::Dash;
    case SpreadSheetCellBorderStyle::sscbsDashDot:
    case SpreadSheetCellBorderStyle::sscbsMediumDashDot:
    case SpreadSheetCellBorderStyle::sscbsSlantedDashDot:
      return gfx::PenStyle::DashDot;
    case SpreadSheetCellBorderStyle::sscbsDashDotDot:
    case SpreadSheetCellBorderStyle::sscbsMediumDashDotDot:
      return gfx::PenStyle::DashDotDot;
    default:
      return gfx::PenStyle::Solid;
  }
}

bool HasBorder(SpreadSheetCellBorderStyle s) {
  // Neither value draws anything, so the grid line or fill below stays visible on that side.
  return s != SpreadSheetCellBorderStyle::sscbsDefault &&
         s != SpreadSheetCellBorderStyle::sscbsNone;
}

// One side of a cell's rectangle `r`: the line lies on the grid line it replaces, the
// right and bottom edges' last pixel and the left and top edges' pixel before, so that
// neighbours' borders coincide.
void DrawBorderSide(gfx::Canvas& canvas, const core::Rect& r, Border side,
                    SpreadSheetCellBorderStyle style, Color color) {
  const int32_t width = BorderWidth(style);
  gfx::Brush brush;
  brush.Color = ColorOr(color, 0);
  canvas.SetBrush(brush);
  // The division truncates toward zero, which places the line around the grid pixel: width 1
  // covers offset 0, width 2 covers 0 and 1, and width 3 covers -1 to 1. `hi` is exclusive.
  const int32_t lo = -(width - 1) / 2, hi = lo + width;  // about the grid line
  const bool dashed = BorderPenStyle(style) != gfx::PenStyle::Solid;
  // Solid lines are filled with the brush and need no pen; a patterned line needs the pen's style
  // and is stroked along the middle of the same rectangle.
  if (dashed) {
    gfx::Pen pen;
    pen.Color = brush.Color;
    pen.Width = width;
    pen.Style = BorderPenStyle(style);
    canvas.SetPen(pen);
  }
  const auto fill = [&](core::Rect line) {
    if (!dashed) return canvas.FillRect(line);
    // The longer side tells the direction of the line, so the four cases below can pass plain
    // rectangles.
    if (line.Width() >= line.Height())
      canvas.Line(line.Left, (line.Top + line.Bottom) / 2, line.Right,
                  (line.Top + line.Bottom) / 2);
    else
      canvas.Line((line.Left + line.Right) / 2, line.Top, (line.Left + line.Right) / 2,
                  line.Bottom);
  };
  // With cells at 64-128 and 128-192, the first one's right line is at x1 = 127 and the second
  // one's left line at x0 = 127, so both hit the same pixels. Changing one of the -1 offsets alone
  // would double the shared borders.
  const int32_t x0 = r.Left - 1, x1 = r.Right - 1, y0 = r.Top - 1, y1 = r.Bottom - 1;
  switch (side) {
    case Border::bLeft:
      // The line runs from y0 through y1 inclusive, one pixel above the cell's own top, so that it
      // meets the horizontal borders in the corners without a gap.
      fill({x0 + lo, y0, x0 + hi, y1 + 1});
      break;
    case Border::bRight:
      fill({x1 + lo, y0, x1 + hi, y1 + 1});
      break;
    case Border::bTop:
      fill({x0, y0 + lo, x1 + 1, y0 + hi});
      break;
    case Border::bBottom:
      fill({x0, y1 + lo, x1 + 1, y1 + hi});
      break;
  }
}

bool IsNumberType(SpreadSheetCellDataType t) {
  // These types are right-aligned under general alignment and are the ones that can turn into "#"
  // when too wide.
  return t == SpreadSheetCellDataType::cdtCurrency || t == SpreadSheetCellDataType::cdtFloat ||
         t == SpreadSheetCellDataType::cdtDateTime || t == SpreadSheetCellDataType::cdtInteger;
}

bool IsGeneralCode(core::StringView code) {
  // A missing format code counts as General, so such a value is not replaced by "#" when it does
  // not fit.
  return code.empty() || SameTextIgnoringAsciiCase(code, u"General");
}

bool IsCentredType(SpreadSheetCellDataType t) {
  return t == SpreadSheetCellDataType::cdtBoolean || t == SpreadSheetCellDataType::cdtError;
}

}  // namespace cell_painter_detail

// Collects one Item per visible cell or merged area, then runs over that list once per layer,
// because a later layer must cover the earlier ones of neighbouring cells too. `area` holds
// inclusive cell indexes, `origin` is the unzoomed sheet position shown at options.At, and `zoom`
// is a percentage. The clip is restored at the end, but the brush, pen, font and background mode
// stay as last set.
void SpreadSheetCellPainter::Draw(platform::graphics::Canvas& canvas, SpreadSheetTableView& sheet,
                                  const Area& area, const core::Point& origin, int32_t zoom,
                                  const SpreadSheetCellPaintOptions& options) {
  using namespace cell_painter_detail;
  const core::Point& at = options.At;
  zoom = std::max(1, zoom);
  // Cutting the area to the sheet keeps the position lookups to valid items, plus the one index
  // after the last that gives the closing edge.
  const Area a{std::max(0, area.Left), std::max(0, area.Top), std::min(area.Right, kMaxColumnIndex),
               std::min(area.Bottom, kMaxRowIndex)};
  if (a.Right < a.Left || a.Bottom < a.Top) return;
  const std::vector<CellSpan> columns =
      AxisSpans(sheet.Columns(), a.Left, a.Right, origin.X, zoom, at.X);
  const std::vector<CellSpan> rows = AxisSpans(sheet.Rows(), a.Top, a.Bottom, origin.Y, zoom, at.Y);
  // If every row or column has no visible size there is nothing to draw, and front() and back()
  // below would be undefined on an empty list.
  if (columns.empty() || rows.empty()) return;
  const core::Rect whole{columns.front().Start, rows.front().Start,
                         columns.back().Start + columns.back().Size,
                         rows.back().Start + rows.back().Size};
  // Pairs with the RestoreClip at the very end; the early returns all lie before this line, and
  // one added after it would leave the caller's canvas clipped.
  canvas.SaveClip();
  canvas.IntersectClipRect(whole);
  gfx::Brush white;
  canvas.SetBrush(white);
  canvas.FillRect(whole);

  // The merged areas that reach into the block (drawn whole, from their top-left cell).
  std::vector<Area> merged;
  sheet.MergedCells().EnumCells(a,
                                [&](SpreadSheetMergedCell* m) { merged.push_back(m->GetArea()); });
  // The returned pointer refers into `merged`, which must not change after this point. Only areas
  // that touch the drawn block are known here.
  const auto mergedAt = [&](int32_t column, int32_t row) -> const Area* {
    for (const Area& m : merged)
      if (column >= m.Left && column <= m.Right && row >= m.Top && row <= m.Bottom) return &m;
    return nullptr;
  };

  // Grid lines, then merged areas cleared of them.
  if (options.GridLines < 0 ? sheet.Options().Actual(SpreadSheetTableViewOptions::GridLines)
                            : options.GridLines > 0) {
    // Reached when options.GridLines is positive, or when it is negative and the sheet's own
    // option is on; 0 turns the lines off whatever the sheet says.
    gfx::Brush grid;
    grid.Color = kGridColor;
    canvas.SetBrush(grid);
    // A grid line takes the last pixel of its row or column: a column at 64-128 has its line at
    // 127, which is where DrawBorderSide puts that cell's right border.
    for (const CellSpan& r : rows)
      canvas.FillRect({whole.Left, r.Start + r.Size - 1, whole.Right, r.Start + r.Size});
    for (const CellSpan& c : columns)
      canvas.FillRect({c.Start + c.Size - 1, whole.Top, c.Start + c.Size, whole.Bottom});
    canvas.SetBrush(white);
    for (const Area& m : merged) {
      const core::Rect r = BlockRect(sheet, m, origin, zoom, at);
      // Leaves out the last pixel column and row, so the inner lines disappear but the merged area
      // keeps its outer right and bottom grid lines.
      canvas.FillRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
    }
  }

  // One cell (or merged area) at a time: its rectangle, style handle (after the conditional
  // rules that cover it) and data bar.
  struct Item {
    core::Rect Bounds;
    // For a merged area this is its top-left cell, which may lie outside the drawn block; value,
    // rules and comment are looked up there.
    int32_t Column, Row;
    // May be null, so each use has to check it. After a conditional rule has applied, it is the
    // handle taken from a display style kept in `ruled`.
    SpreadSheetCellStyleHandle* Style;
    // Points into a display style owned by `ruled` and is valid no longer than that list.
    const SpreadSheetCellDataBar* Bar = nullptr;
    int32_t Icon = -1;  // an icon set's icon, beside the value
    bool ShowValue = true;
  };
  std::vector<Item> items;
  items.reserve(rows.size() * columns.size());
  for (const Area& m : merged)
    items.push_back({BlockRect(sheet, m, origin, zoom, at), m.Left, m.Top,
                     sheet.GetCellStyleHandle(m.Top, m.Left)});
  for (const CellSpan& r : rows)
    for (const CellSpan& c : columns) {
      // Cells covered by a merged area get no item of their own, so their values, fills and
      // borders are not drawn. The merged areas come first in the list, and ordinary cells paint
      // after them within a layer.
      if (!merged.empty() && mergedAt(c.Index, r.Index)) continue;
      items.push_back({{c.Start, r.Start, c.Start + c.Size, r.Start + r.Size},
                       c.Index,
                       r.Index,
                       sheet.GetCellStyleHandle(r.Index, c.Index)});
    }
  // The display styles are built with a pointer to this owner, so it is declared before `ruled`
  // and is destroyed after them.
  cell_style_helper_detail::FakeCellStyleOwner ruleOwner(&sheet);
  // Keeps the display styles alive until the last layer is drawn. They are held by pointer, so
  // their addresses, and with them Item::Bar, survive the growth of the vector.
  std::vector<std::unique_ptr<SpreadSheetCellDisplayStyle>> ruled;
  if (sheet.ConditionalFormatting().RuleCount() > 0)
    for (Item& it : items) {
      auto display = std::make_unique<SpreadSheetCellDisplayStyle>(&ruleOwner);
      // The rules start from the cell's own style, so what a rule does not set is meant to come
      // from there.
      if (it.Style) display->SetHandle(it.Style);
      // When no rule yields a style, the display is discarded and the item keeps its original
      // handle, with no bar or icon.
      if (!sheet.ConditionalFormatting().CalculateStyle(*display, it.Row, it.Column,
                                                        sheet.GetCell(it.Row, it.Column)))
        continue;
      it.Style = display->Handle();
      if (!display->DataBar().IsEmpty()) it.Bar = &display->DataBar();
      it.Icon = display->IconIndex();
      it.ShowValue = display->ShowCellValue();
      ruled.push_back(std::move(display));
    }

  // Fills.
  for (const Item& it : items) {
    if (options.BlackAndWhite) break;
    const SpreadSheetBrushHandle* b = it.Style ? it.Style->Brush() : nullptr;
    // Without a background colour the white ground and the grid lines remain visible; a filled
    // cell covers its own right and bottom grid pixels as well.
    if (!b || b->BackgroundColor == clDefault || b->BackgroundColor == clNone) continue;
    gfx::Brush fill;
    fill.Color = b->BackgroundColor;
    canvas.SetBrush(fill);
    canvas.FillRect(it.Bounds);
  }

  // Data bars: from the axis (or the left edge) to the bar's end, in the cell's padding.
  for (const Item& it : items) {
    if (!it.Bar || options.BlackAndWhite) continue;
    const SpreadSheetCellDataBar& bar = *it.Bar;
    const core::Rect& b = it.Bounds;
    const int32_t inset = std::max(1, ZoomedPixels(2, zoom));
    // The extra pixel keeps the bar off the grid line at the right. A cell at 0-64 with an inset
    // of 2 gives left 2 and width 59; an axis at 0.5 and a position at 0.25 become 31 and 16.
    const int32_t left = b.Left + inset, width = std::max(0, b.Width() - 2 * inset - 1);
    const int32_t axis =
        left + static_cast<int32_t>(width * std::clamp(bar.AxisPosition, 0.f, 1.f));
    const int32_t end = left + static_cast<int32_t>(width * std::clamp(bar.Position, 0.f, 1.f));
    // The bar may end on either side of the axis, so the two ends are put in order; in the example
    // above it runs from 16 to 31.
    const core::Rect r{std::min(axis, end), b.Top + inset, std::max(axis, end),
                       b.Bottom - inset - 1};
    // A value on the axis, or a cell too small for the insets, gives an empty rectangle and no
    // bar, and therefore no frame.
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    gfx::Brush fill;
    fill.Color = ColorOr(bar.Color1, 0xC68E63);
    canvas.SetBrush(fill);
    canvas.FillRect(r);
    if (bar.BorderColor != clNone && bar.BorderColor != clDefault) {
      fill.Color = bar.BorderColor;
      canvas.SetBrush(fill);
      // The frame is four one-pixel fills inside the bar's rectangle, so it does not enlarge the
      // bar.
      canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
      canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
      canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
      canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    }
  }

  // Icons: at the cell's left, centred in its height, as large as the cell allows; the
  // text then starts after them.
  const int32_t padding = std::max(1, ZoomedPixels(kTextPadding, zoom));
  // Shared by the icon and text layers so that both agree on the icon's width. In a low row the
  // height less the padding limits it, down to 0.
  const auto iconSide = [&](const Item& it) {
    return std::min(ZoomedPixels(SpreadSheetConditionalFormattingIconSet::kIconSize, zoom),
                    std::max(0, it.Bounds.Height() - 2 * padding));
  };
  for (const Item& it : items) {
    const int32_t side = it.Icon >= 0 ? iconSide(it) : 0;
    // Indexes beyond the icon set are ignored; the text layer makes the same range test, so no
    // room is left for an icon that was not drawn.
    if (side <= 0 || it.Icon >= SpreadSheetConditionalFormattingIconSet::kIconCount) continue;
    const int32_t top = it.Bounds.Top + (it.Bounds.Height() - side) / 2;
    ConditionalFormattingIconSet().DrawIcon(
        canvas, {it.Bounds.Left + padding, top, it.Bounds.Left + padding + side, top + side},
        it.Icon);
  }

  // Texts: left-aligned text that does not fit runs on over empty neighbours in its row.
  canvas.SetBackgroundMode(gfx::BackgroundMode::Transparent);
  for (const Item& it : items) {
    // When a rule hides the value, the cell is treated as missing: its bar and icon are already
    // drawn and just the text is skipped.
    SpreadSheetCell* cell = it.ShowValue ? sheet.GetCell(it.Row, it.Column) : nullptr;
    if (!cell || cell->IsEmpty()) continue;
    const SpreadSheetCellDisplayValue& shown = cell->DisplayValue();
    String text = cell->DrawnText();
    // 0 keeps the error's own text, 1 blanks it, 2 shows "--" and any other value shows "#N/A".
    if (options.ErrorText != 0 && cell->DisplayValueDataType() == SpreadSheetCellDataType::cdtError)
      text = options.ErrorText == 1 ? String() : options.ErrorText == 2 ? u"--" : u"#N/A";
    // Tested after the error replacement, so blanked errors stop here too. The style is required
    // because the alignment below reads it without further checks.
    if (text.empty() || !it.Style) continue;
    // A font that comes with the displayed value takes precedence over the style's font.
    const SpreadSheetFontHandle* f = shown.Font ? shown.Font : it.Style->Font();
    platform::fonts::FontDescription font;
    if (f) {
      font.Name = f->Name;
      font.SizeInPoints = static_cast<float>(f->Size) * zoom / 100.0f;
      font.Bold = FontHas(f->Style, FontStyle::fsBold);
      font.Italic = FontHas(f->Style, FontStyle::fsItalic);
      font.Underline = FontHas(f->Style, FontStyle::fsUnderline);
      font.StrikeOut = FontHas(f->Style, FontStyle::fsStrikeOut);
    }
    // The colour from the formatted value comes first, then the font's, then black.
    const uint32_t color = options.BlackAndWhite
                               ? 0
                               : ColorOr(shown.FormattedValue.Color, f ? ColorOr(f->Color, 0) : 0);
    // Must come before any measuring below, since text extents depend on the font selected in the
    // canvas.
    canvas.SetFont(font, color);
    const SpreadSheetCellDataType type = cell->DisplayValueDataType();
    SpreadSheetDataAlignHorz horz = it.Style->AlignHorz();
    if (horz == SpreadSheetDataAlignHorz::ssahGeneral)
      horz = IsNumberType(type)    ? SpreadSheetDataAlignHorz::ssahRight
             : IsCentredType(type) ? SpreadSheetDataAlignHorz::ssahCenter
                                   : SpreadSheetDataAlignHorz::ssahLeft;
    const bool wrap = HasState(it.Style->States(), SpreadSheetCellState::csWordWrap);
    const int32_t indent = ZoomedPixels(it.Style->AlignHorzIndent(), zoom);
    core::Rect inner{it.Bounds.Left + padding, it.Bounds.Top, it.Bounds.Right - padding,
                     it.Bounds.Bottom - 1};
    // The indent moves the text away from the edge it is aligned to; centred text ignores it.
    if (horz == SpreadSheetDataAlignHorz::ssahLeft) inner.Left += indent;
    if (horz == SpreadSheetDataAlignHorz::ssahRight) inner.Right -= indent;
    // Takes the larger of the two offsets, so a left indent is not added on top of the icon's
    // room.
    if (it.Icon >= 0 && it.Icon < SpreadSheetConditionalFormattingIconSet::kIconCount)
      inner.Left = std::max(inner.Left, it.Bounds.Left + 2 * padding + iconSide(it));
    const auto measure = [&](core::StringView s) { return canvas.TextExtent(s).Width; };
    const int32_t fillAt = shown.FormattedValue.FillAt;
    // The position is checked against the text before it is used to split it. Wrapped text and
    // text with line breaks has no single line to stretch, so it takes the ordinary path below.
    if (fillAt >= 0 && !wrap && static_cast<size_t>(fillAt) <= text.size() &&
        text.find_first_of(u"\r\n") == String::npos) {
      // A fill: the text before it at the left, the rest at the right, the fill character
      // repeated between them.
      const StringView before = StringView(text).substr(0, static_cast<size_t>(fillAt));
      const StringView after = StringView(text).substr(static_cast<size_t>(fillAt));
      const int32_t lineHeight = std::max(1, canvas.TextExtent(u"Wg").Height);
      int32_t y = inner.Bottom - lineHeight;
      if (it.Style->AlignVert() == SpreadSheetDataAlignVert::ssavTop) y = inner.Top;
      if (it.Style->AlignVert() == SpreadSheetDataAlignVert::ssavCenter)
        y = inner.Top + (inner.Height() - lineHeight) / 2;
      const int32_t left = inner.Left + measure(before);
      const int32_t right = inner.Right - measure(after);
      String fill;
      const char16_t fillChar = shown.FormattedValue.FillChar;
      // A blank fill needs no drawing, as the gap looks the same; with no gap left there is
      // nothing to repeat.
      if (fillChar != u' ' && fillChar != 0 && right > left) {
        const int32_t step = std::max(1, measure(StringView(&fillChar, 1)));
        // Rounds down so the fill does not run into the right part: with inner edges 2 and 62, a
        // left part 7 wide and a right part 30 wide, the gap is 9-32 and a character 5 wide fits 4
        // times. The count is capped at 4096.
        fill.assign(static_cast<size_t>(std::min(4096, (right - left) / step)), fillChar);
      }
      canvas.SaveClip();
      // Filled text stays within its own cell; if both parts are too wide together they overlap
      // and are cut at the cell's bounds.
      canvas.IntersectClipRect(it.Bounds);
      canvas.TextOut(inner.Left, y, before);
      if (!fill.empty()) canvas.TextOut(left, y, fill);
      canvas.TextOut(right, y, after);
      canvas.RestoreClip();
      continue;
    }
    // Without wrapping, the width is practically unlimited, so no line is broken for being too
    // long.
    std::vector<String> lines = platform::text::BreakTextIntoRows(
        text, wrap ? std::max(1, inner.Width()) : INT32_MAX / 2, wrap, measure);
    // A number or date whose format fixes its text and which is wider than its cell shows
    // "#" across the cell instead of a cut number (General numbers are left as they are).
    if (!wrap && lines.size() == 1 && IsNumberType(type) && !IsGeneralCode(shown.FormatCode) &&
        measure(lines[0]) > inner.Width()) {
      const int32_t step = std::max(1, measure(u"#"));
      // With 60 pixels and a "#" 7 wide, 8 are shown; a cell narrower than one "#" still shows
      // one.
      lines[0].assign(static_cast<size_t>(std::clamp(inner.Width() / step, 1, 4096)), u'#');
    }
    core::Rect clip = it.Bounds;
    if (!wrap && horz == SpreadSheetDataAlignHorz::ssahLeft && lines.size() == 1 &&
        !mergedAt(it.Column, it.Row)) {
      // Run on while the text is wider and the next cell of the row is empty.
      const int32_t need = inner.Left + measure(lines[0]);
      // Text ending at 150 in a cell that ends at 64, with empty neighbours ending at 128 and 192,
      // widens the clip to 192 and stops.
      for (int32_t c = it.Column + 1; clip.Right < need && c <= kMaxColumnIndex; ++c) {
        SpreadSheetCell* next = sheet.GetCell(it.Row, c);
        // A missing cell counts as empty, whatever its style. Its fill cannot hide the text,
        // because the fills of all items were drawn earlier.
        if ((next && !next->IsEmpty()) || (!merged.empty() && mergedAt(c, it.Row))) break;
        clip.Right =
            at.X +
            ZoomedPixels(int64_t(sheet.Columns().GetAbsolutePosition(c + 1)) - origin.X, zoom);
        // Past the drawn block the outer clip cuts the text anyway, so looking at further cells
        // would gain nothing.
        if (clip.Right > whole.Right) break;
      }
    }
    // Measured on a fixed sample with a capital and a descender, so the line height does not
    // depend on which letters the cell holds.
    const int32_t lineHeight = std::max(1, canvas.TextExtent(u"Wg").Height);
    const int32_t total = lineHeight * static_cast<int32_t>(lines.size());
    // Also applies to vertical alignments not handled below. Text taller than the cell then loses
    // its first lines, not its last.
    int32_t y = inner.Bottom - total;  // bottom by default
    if (it.Style->AlignVert() == SpreadSheetDataAlignVert::ssavTop) y = inner.Top;
    if (it.Style->AlignVert() == SpreadSheetDataAlignVert::ssavCenter)
      y = inner.Top + (inner.Height() - total) / 2;
    canvas.SaveClip();
    canvas.IntersectClipRect(clip);
    for (const String& line : lines) {
      const int32_t w = measure(line);
      int32_t x = inner.Left;
      // Each line is placed by its own width. A right-aligned line wider than the cell starts left
      // of it and is cut by the clip, since running on is limited to left-aligned text.
      if (horz == SpreadSheetDataAlignHorz::ssahRight) x = inner.Right - w;
      if (horz == SpreadSheetDataAlignHorz::ssahCenter) x = inner.Left + (inner.Width() - w) / 2;
      canvas.TextOut(x, y, line);
      y += lineHeight;
    }
    canvas.RestoreClip();
  }

  // Borders last, over fills and texts.
  for (const Item& it : items) {
    const SpreadSheetBordersHandle* b = it.Style ? it.Style->Borders() : nullptr;
    if (!b) continue;
    // The side's number is both the index into the style and colour arrays and the Border value.
    // Where two ordinary neighbours set a shared line differently, the right or lower cell is
    // drawn later and wins.
    for (int s = 0; s < kBorderCount; ++s)
      if (HasBorder(b->BorderStyle[s]))
        DrawBorderSide(canvas, it.Bounds, static_cast<Border>(s), b->BorderStyle[s],
                       options.BlackAndWhite ? Color(0) : b->BorderColor[s]);
  }

  // Comment marks: a red triangle in the top right corner of each cell with a comment.
  bool anyComment = false;
  if (options.CommentMarks)
    sheet.Containers().EnumCommentContainers(a, [&](SpreadSheetCommentContainer*) {
      anyComment = true;
      return false;
    });
  // The flag spares blocks without comments the lookup for every item below.
  if (anyComment) {
    const int32_t size = std::max(3, ZoomedPixels(kCommentMarkSize, zoom));
    gfx::Brush mark;
    mark.Color = kCommentMark;
    canvas.SetBrush(mark);
    gfx::Pen none;
    // With the pen cleared, the triangle is filled by the brush without an outline that would
    // enlarge it.
    none.Style = gfx::PenStyle::Clear;
    canvas.SetPen(none);
    for (const Item& it : items) {
      if (!sheet.Containers().FindCommentContainer(it.Row, it.Column)) continue;
      const int32_t right = it.Bounds.Right - 1, top = it.Bounds.Top;
      // For a cell ending at 128 and a size of 6, the corners are (121, top), (127, top) and (127,
      // top + 6).
      const core::Point triangle[3] = {{right - size, top}, {right, top}, {right, top + size}};
      canvas.Polygon(triangle);
    }
  }
  canvas.RestoreClip();
}

}  // namespace qv::sheet
