// The slice grid's painter over the platform canvas.
#include "olap/slice/slice_grid_painter.h"

#include <algorithm>

#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/theme_styles.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"

namespace qv::olap {

namespace pg = platform::graphics;

namespace {

// Paints the slice grid on a canvas: area backgrounds, field buttons, headers and data cells.
// Buttons, headers and cells take a style from the theme, fill their background, add frames, lines
// or marks, and pass their caption to Text, which scales the font by the zoom and clips to the
// bounds. For a data cell, CellStyle first merges selection, total and highlight styles into one;
// DrawCell then lets custom-drawn highlights paint over the background before the grid lines and
// the value. Pen, brush and font are left as last set, so each step sets what it needs, while
// clips are restored.
constexpr uint32_t kSlgLineColor = 0xC8C8C8;  // grid and header lines (0x00BBGGRR)
constexpr uint32_t kSlgTreeLineColor = 0x909090;
constexpr uint32_t kSlgButtonFrame = 0x808080;
constexpr int32_t kSlgFontPoints = 8;

uint32_t SlgColor(int32_t color, uint32_t fallback) {
  // kColorNone means the style sets no colour; Text passes 0 as fallback, so such text comes out
  // black.
  return color == kColorNone ? fallback : pg::ColorToRGB(static_cast<uint32_t>(color));
}

void SlgFill(pg::Canvas& canvas, const core::Rect& r, uint32_t color) {
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  canvas.FillRect(r);
}

// The right and bottom edges of a cell, so that neighbours share one line; filled as
// one-pixel rectangles, which costs far less than stroking lines.
void SlgCellLines(pg::Canvas& canvas, const core::Rect& r, uint32_t color) {
  canvas.SetBrush({color, pg::BrushStyle::Solid});
  // The bottom strip stops short of the right one, so the corner pixel is filled once. For {0, 0,
  // 80, 20} the right strip is column 79 and the bottom strip is row 19, columns 0 to 78.
  canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
  canvas.FillRect({r.Left, r.Bottom - 1, r.Right - 1, r.Bottom});
}

void SlgBackground(pg::Canvas& canvas, const core::Rect& r, const CustomThemeStyle& style) {
  // A false result from FillStyleBackground leads to plain white, so what was drawn there before
  // does not show through.
  if (!FillStyleBackground(canvas, r, style)) SlgFill(canvas, r, 0xFFFFFF);
}

}  // namespace

// The align codes are 0 for left, 1 for right and 2 for centred; `bold` can add weight but never
// removes the style's own.
void SliceGridPainter::Text(pg::Canvas& canvas, const core::Rect& bounds, core::StringView text,
                            const CustomThemeStyle& style, int align, bool bold) const {
  if (text.empty() || bounds.Width() <= 0 || bounds.Height() <= 0) return;
  const ThemeFont& f = style.Font();
  platform::fonts::FontDescription font{
      f.Name.empty() ? core::String(u"Tahoma") : f.Name,
      static_cast<float>((f.Size > 0 ? f.Size : kSlgFontPoints) * zoom_ / 100.0),
      bold || f.Bold,
      f.Italic,
      f.Underline,
      f.StrikeOut};
  canvas.SetFont(font, SlgColor(style.TextColor(), 0));
  canvas.SetBackgroundMode(pg::BackgroundMode::Transparent);
  const core::Size extent = canvas.TextExtent(text);
  const int32_t pad = std::max(1, Scaled(3));
  int32_t x = bounds.Left + pad;
  if (align == 1) x = bounds.Right - pad - extent.Width;
  if (align == 2) x = bounds.Left + (bounds.Width() - extent.Width) / 2;
  // Text too wide for its cell keeps its beginning visible whatever the alignment. Right-aligned
  // in 0 to 50 with a pad of 3 and a width of 70, x would be -23 and becomes 3.
  x = std::max(x, bounds.Left + pad);
  const int32_t y = bounds.Top + (bounds.Height() - extent.Height) / 2;
  // The clip is narrowed for this one string and then restored, so an overlong caption cannot
  // spill into its neighbour or limit later drawing.
  canvas.SaveClip();
  canvas.IntersectClipRect(bounds);
  canvas.TextOut(x, y, text);
  canvas.RestoreClip();
}

void SliceGridPainter::DrawAreas(pg::Canvas& canvas, int32_t width, int32_t height,
                                 int32_t rowHeaderWidth, int32_t columnHeaderHeight) const {
  // The data area covers the whole surface and the other three are laid over it, so it must come
  // first, and DrawAreas itself must run before any header or cell is drawn.
  SlgBackground(canvas, {0, 0, width, height}, styles_.Style(SliceGridStyle::DataArea));
  SlgBackground(canvas, {0, 0, rowHeaderWidth, columnHeaderHeight},
                styles_.Style(SliceGridStyle::CaptionArea));
  SlgBackground(canvas, {rowHeaderWidth, 0, width, columnHeaderHeight},
                styles_.Style(SliceGridStyle::HeaderArea));
  SlgBackground(canvas, {0, columnHeaderHeight, rowHeaderWidth, height},
                styles_.Style(SliceGridStyle::HeaderArea));
}

void SliceGridPainter::DrawFieldButton(pg::Canvas& canvas,
                                       const SliceGridPaintButton& button) const {
  const core::Rect& r = button.Bounds;
  // The frame is inset by one pixel on each side, so two pixels or fewer would leave nothing
  // inside.
  if (r.Width() <= 2 || r.Height() <= 2) return;
  const core::Rect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  const CustomThemeStyle& style = styles_.Style(SliceGridStyle::ActiveDimension);
  SlgBackground(canvas, inner, style);
  canvas.SetPen({kSlgButtonFrame});
  // A clear brush makes Rectangle draw just the frame and keep the background filled above.
  canvas.SetBrush({0, pg::BrushStyle::Clear});
  canvas.Rectangle(inner.Left, inner.Top, inner.Right, inner.Bottom);
  const int32_t mark = Scaled(12);
  // The caption gives up the mark's width only when a sort mark will be drawn there.
  Text(canvas, {inner.Left, inner.Top, inner.Right - (button.Sort ? mark : 0), inner.Bottom},
       button.Caption, style, 0, false);
  if (!button.Sort) return;
  // A small triangle: up for ascending, down for descending.
  const int32_t cx = inner.Right - mark / 2 - 1;
  const int32_t cy = (inner.Top + inner.Bottom) / 2;
  const int32_t s = std::max(2, Scaled(3));
  // With s = 3 and the centre at (50, 10), the upward triangle has its base at y 11 from x 47 to
  // 53 and its tip at y 7; the other one mirrors it.
  const core::Point up[] = {{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s}};
  const core::Point down[] = {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s}};
  canvas.SetPen({0x404040});
  canvas.SetBrush({0x404040, pg::BrushStyle::Solid});
  // 1 draws the upward triangle and any other non-zero value the downward one; 0 has already
  // returned.
  canvas.Polygon(button.Sort == 1 ? std::span<const core::Point>(up)
                                  : std::span<const core::Point>(down));
}

void SliceGridPainter::DrawHeader(pg::Canvas& canvas, const SliceGridPaintHeader& header) const {
  const core::Rect& r = header.Bounds;
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // Selection is tested first, so a selected measure header looks selected rather than like a
  // measure.
  const SliceGridStyle kind = header.Selected    ? SliceGridStyle::HeaderCellsSelected
                              : header.IsMeasure ? SliceGridStyle::Measure
                                                 : SliceGridStyle::HeaderCells;
  const CustomThemeStyle& style = styles_.Style(kind);
  SlgBackground(canvas, r, style);
  SlgCellLines(canvas, r, kSlgLineColor);
  core::Rect text = r;
  const core::Rect& b = header.Button;
  if (header.Expandable && b.Width() > 0) {
    // The expand button: a framed box with a minus while expanded, a plus while collapsed.
    SlgFill(canvas, b, 0xFFFFFF);
    canvas.SetPen({kSlgButtonFrame});
    canvas.SetBrush({0, pg::BrushStyle::Clear});
    canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
    const int32_t cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2;
    canvas.SetPen({0});
    canvas.Line(b.Left + 2, cy, b.Right - 2, cy);
    if (!header.Expanded) canvas.Line(cx, b.Top + 2, cx, b.Bottom - 2);
    // A tree line from an expanded row node down along its children.
    if (header.Expanded && !header.ColumnAxis && r.Bottom - b.Bottom > Scaled(6)) {
      // Needs more than Scaled(6) pixels below the button, as the line ends Scaled(4) above the
      // node's bottom.
      canvas.SetPen({kSlgTreeLineColor, 1, pg::PenStyle::Dot});
      canvas.Line(cx, b.Bottom, cx, r.Bottom - Scaled(4));
    }
    // The caption starts to the right of the button; a header without one keeps the full width.
    text.Left = b.Right + 1;
  }
  // Text centres vertically in the rectangle it gets, so shortening that rectangle is what moves
  // the caption up.
  if (!header.ColumnAxis && header.Expanded && r.Height() > Scaled(40)) {
    // A tall expanded row node keeps its caption at its top.
    text.Bottom = std::min(r.Bottom, r.Top + Scaled(20));
  }
  // Measure captions are centred on the column axis alone; other headers are left-aligned, and
  // totals are bold.
  Text(canvas, text, header.Text, style, header.IsMeasure && header.ColumnAxis ? 2 : 0,
       header.IsTotal);
}

void SliceGridPainter::CellStyle(const MeasureCell& cell, bool selected,
                                 CustomThemeStyle& style) const {
  const bool total = cell.IsTotal || cell.IsGrandTotal;
  // The base style, with selection taking precedence over totals; highlights are merged onto it
  // below.
  style.Assign(styles_.Style(selected ? SliceGridStyle::DataCellsSelected
                             : total  ? SliceGridStyle::DataCellsTotals
                                      : SliceGridStyle::DataCells));
  const MeasuresContainer& measures = slice_.MeasuresContainer();
  // A cell without a valid measure has no highlights to look up and keeps the base style.
  if (cell.MeasureIndex < 0 || cell.MeasureIndex >= measures.Count()) return;
  const CustomHighlights& highlights = measures.GetMeasure(cell.MeasureIndex)->Highlights();
  // The grand total is tested first, so a cell with both flags set matches grand-total highlights,
  // not those for totals.
  const HighlightApplyToEnum kind = cell.IsGrandTotal ? HighlightApplyToEnum::hatGrandTotal
                                    : cell.IsTotal    ? HighlightApplyToEnum::hatTotals
                                                      : HighlightApplyToEnum::hatCells;
  for (int32_t i = 0; i < highlights.Count(); ++i) {
    CustomHighlight* h = highlights.GetItem(i);
    // Custom-drawn highlights are left to DrawCell, which skips all the others in its own loop, so
    // none is applied twice.
    if (!h || !h->ApplyTo().Has(kind) || h->CustomDrawn()) continue;
    auto* graphic = dynamic_cast<GraphicHighlight*>(h);
    // The selection's fill wins over a highlight's, its text colour and font do not.
    if (graphic && h->AcceptCell(cell)) {
      CustomThemeStyle merged;
      // Works on a copy, so clearing the fill and gradient for a selected cell does not alter the
      // highlight's own style.
      merged.Assign(graphic->GetStyleFor(cell));
      if (selected) {
        merged.SetFillColor(kColorNone);
        merged.SetGradientDirection(0);
      }
      style.MergeWith(merged);
    }
  }
}

void SliceGridPainter::DrawCell(pg::Canvas& canvas, const core::Rect& bounds,
                                const MeasureCell& cell, bool selected) const {
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return;
  CustomThemeStyle style;
  CellStyle(cell, selected, style);
  SlgBackground(canvas, bounds, style);
  // Leaves out the right column and bottom row that the grid lines occupy: {10, 10, 90, 30}
  // becomes {10, 10, 89, 29}.
  core::Rect inner{bounds.Left, bounds.Top, bounds.Right - 1, bounds.Bottom - 1};
  // Both flags carry over from one highlight to the next without a reset, and canDrawText decides
  // below whether the value is written.
  bool canDrawImage = true;
  bool canDrawText = true;
  const MeasuresContainer& measures = slice_.MeasuresContainer();
  if (cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count()) {
    const CustomHighlights& highlights = measures.GetMeasure(cell.MeasureIndex)->Highlights();
    const HighlightApplyToEnum kind = cell.IsGrandTotal ? HighlightApplyToEnum::hatGrandTotal
                                      : cell.IsTotal    ? HighlightApplyToEnum::hatTotals
                                                        : HighlightApplyToEnum::hatCells;
    for (int32_t i = 0; i < highlights.Count(); ++i) {
      auto* h = dynamic_cast<ContinuousHighlight*>(highlights.GetItem(i));
      if (!h || !h->CustomDrawn() || !h->ApplyTo().Has(kind) || !h->AcceptCell(cell)) continue;
      canvas.SaveClip();
      canvas.IntersectClipRect(inner);
      h->DrawValue(canvas, zoom_, inner, cell, canDrawImage, canDrawText);
      canvas.RestoreClip();
    }
  }
  // Drawn after the highlights and before the text test, so a cell whose text is suppressed still
  // gets its lines.
  SlgCellLines(canvas, bounds, kSlgLineColor);
  if (!canDrawText) return;
  // Any alignment other than left or centre is drawn to the right.
  const int align = cell.Alignment == Alignment::taLeftJustify ? 0
                    : cell.Alignment == Alignment::taCenter    ? 2
                                                               : 1;
  // Bold is forced for grand totals only; for ordinary totals the weight comes from the merged
  // style.
  Text(canvas, inner, cell.StrValue, style, align, cell.IsGrandTotal);
}

}  // namespace qv::olap
