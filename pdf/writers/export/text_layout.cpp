// Text layout of the PDF report canvas.
#include "pdf/writers/export/text_layout.h"

#include <algorithm>
#include <cmath>

#include "pdf/writers/export/report_canvas.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_metrics.h"
#include "platform/text/line_break.h"

namespace qv::pdf {

namespace {

// Breaks text into rows inside a rectangle, places the rows by alignment and draws them on the PDF
// canvas. DrawText and RotatedTextOut both go through DrawTextRows, which selects the font, lets a
// horizontal or vertical helper build the rows, then asks it for one row rectangle at a time and
// draws each with DrawTextLine. Measuring uses the font currently set in the page content, so the
// font has to be selected before a helper is created. CalculateTextRect follows the same steps
// without drawing, so measured and drawn layouts agree.
bool RectIsEmpty(const core::Rect& r) {
  return r.Right <= r.Left || r.Bottom <= r.Top;
}

// Swaps the axes, and undoes itself when applied twice. A box 100 wide and 30 high becomes 30 wide
// and 100 high, so vertical text can be broken into rows by the same code as horizontal text.
core::Rect Transposed(const core::Rect& r) {
  return {r.Top, r.Left, r.Bottom, r.Right};
}

// Counts the places where a justified row can be stretched; a non-breaking space is not one of
// them.
int32_t CountBreaks(core::StringView s) {
  return static_cast<int32_t>(
      std::count_if(s.begin(), s.end(), [](char16_t c) { return c == u' ' || c == u'\t'; }));
}

// Drops each ampersand that has a character after it and keeps that character: "&File" gives
// "File" and "A&&B" gives "A&B". A single ampersand at the very end stays.
core::String RemovePrefixes(core::StringView s) {
  core::String r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    r += s[i];
  }
  return r;
}

}  // namespace

// Takes the packed format apart: the low three bits are the horizontal alignment, with 5 to 7
// brought down to 4, and bits 4 and 5 are the vertical one. 0x12 gives 2 and 1.
TextParams MakeTextParams(uint32_t format, int32_t rowHeight, int32_t onePixel) {
  TextParams p;
  p.RowHeight = p.FullRowHeight = rowHeight;
  p.AlignX = static_cast<TextAlignX>(std::min<uint32_t>(format & 7, 4));
  p.AlignY = static_cast<TextAlignY>((format >> 4) & 3);
  p.WordBreak = format & kTextFormatWordBreak;
  p.EndEllipsis = format & kTextFormatEndEllipsis;
  p.NoClip = format & kTextFormatNoClip;
  p.HidePrefix = format & kTextFormatHidePrefix;
  p.PreventLeftExceed = format & kTextFormatPreventLeftExceed;
  p.PreventTopExceed = format & kTextFormatPreventTopExceed;
  p.AutoIndents = format & kTextFormatAutoIndents;
  p.CalcRowCount = format & kTextFormatCalcRowCount;
  p.RTLReading = format & kTextFormatRTLReading;
  // Rounding can bring a pixel down to 0 at a large scale, which would make the indents vanish.
  p.OnePixel = std::max(onePixel, 1);
  return p;
}

// Helpers.

PSPDFExportCustomTextHelper::PSPDFExportCustomTextHelper(PSPDFReportRenderCanvas& canvas,
                                                         uint32_t format)
    : canvas_(canvas) {
  // A pixel is 0.75 point at 96 dpi, and the scale factor is points per logical unit: at 0.25 a
  // pixel is 3 units. The lower bound avoids a division by zero.
  double onePixel = 0.75 / std::max(canvas.PageContent().ScaleFactor(), 1e-6f);
  // The row height is read here once, so a font selected later would not change this helper's
  // rows. The row count flag is forced on, so Params() doesn't tell whether the caller asked for
  // it.
  params_ = MakeTextParams(format | kTextFormatCalcRowCount, canvas.RowHeight(),
                           static_cast<int32_t>(std::lround(onePixel)));
}

double PSPDFExportCustomTextHelper::CalculateTextWidth(core::StringView text) const {
  return canvas_.PageContent().TextWidth(text);
}

int32_t PSPDFExportCustomTextHelper::CalculateTotalTextHeight() const {
  int32_t h = 0;
  for (const TextRow& r : rows_) h += r.TextExtents.Height;
  return h;
}

// Shares the free width among the row's breaks, rounding down: 30 units over 4 breaks give 7 each.
// A row without breaks gets 0, which also avoids a division by zero.
int32_t PSPDFExportCustomTextHelper::CalculateBreakExtractSpacing(int32_t width,
                                                                  const TextRow& row) const {
  return row.BreakCount > 0 ? (width - row.TextExtents.Width) / row.BreakCount : 0;
}

// Replaces the rows with a fresh break of the text. A maxLineCount of 0 or less means no limit;
// otherwise the rows past it are dropped.
void PSPDFExportCustomTextHelper::MakeRows(const core::Rect& t, core::StringView text,
                                           int32_t maxLineCount) {
  rows_.clear();
  // Widths are rounded up so that a row's box holds its text, and the small subtraction keeps
  // floating-point noise from adding a unit: 50.0000000001 stays 50. Prefixes are left out here
  // because they are not drawn.
  auto measure = [&](core::StringView s) {
    return static_cast<int>(std::ceil(
        CalculateTextWidth(params_.HidePrefix ? RemovePrefixes(s) : core::String(s)) - 1e-9));
  };
  std::vector<core::String> rows =
      platform::text::BreakTextIntoRows(text, t.Width(), params_.WordBreak, measure);
  for (core::String& s : rows) {
    if (maxLineCount > 0 && static_cast<int32_t>(rows_.size()) >= maxLineCount) break;
    TextRow row;
    row.TextLength = static_cast<int32_t>(s.size());
    row.TextExtents = {measure(s), params_.RowHeight};
    row.BreakCount = CountBreaks(s);
    // The length, width and break count must be read before this move empties the string.
    row.Text = std::move(s);
    rows_.push_back(std::move(row));
  }
}

// Applies the line spacing, then squeezes rows that overflow slightly so they fit the height. Four
// rows of 20 in a height of 74 are 6 over, or 1.5 a row; the fractions carry over and the rows
// become 19, 18, 19 and 18.
void PSPDFExportCustomTextHelper::AdjustTextRows(int32_t height, double lineSpacing) {
  if (rows_.empty()) return;
  for (TextRow& r : rows_) {
    if (lineSpacing != 1)
      r.TextExtents.Height = static_cast<int32_t>(std::lround(lineSpacing * r.TextExtents.Height));
    r.TextExtents.Width = std::min(
        static_cast<int32_t>(std::ceil(
            CalculateTextWidth(r.Text.substr(0, static_cast<size_t>(r.TextLength))) - 1e-9)),
        r.TextExtents.Width);
  }
  int32_t excess = CalculateTotalTextHeight() - height;
  double perRow = static_cast<double>(excess) / static_cast<double>(rows_.size());
  // More than 30% of the row height to take from each row would make the lines collide, so such
  // text keeps its height and overflows.
  if (excess <= 0 || perRow > 0.3 * params_.RowHeight) return;
  double acc = 0;
  for (TextRow& r : rows_) {
    if (excess <= 0) break;
    acc += perRow;
    while (acc >= 1 && excess > 0) {
      --r.TextExtents.Height;
      --excess;
      acc -= 1;
    }
  }
}

// Drops rows from the end until the rest fit, then shortens the last one to make room for the
// dots. Five rows of 20 in a height of 50 leave two. One row stays however low the box is, and the
// caller must make sure there is at least one.
void PSPDFExportCustomTextHelper::CalculateEndEllipsis(const core::Rect& r) {
  hasEndEllipsis_ = false;
  while (rows_.size() > 1 && r.Height() < CalculateTotalTextHeight()) {
    rows_.pop_back();
    hasEndEllipsis_ = true;
  }
  TextRow& last = rows_.back();
  hasEndEllipsis_ = hasEndEllipsis_ || r.Width() < last.TextExtents.Width;
  if (!hasEndEllipsis_) return;
  params_.EndEllipsisWidth = static_cast<int32_t>(std::lround(CalculateTextWidth(u"...")));
  int32_t room = r.Width() - params_.EndEllipsisWidth;
  if (room < 1) {
    last.TextExtents.Width = 0;
    return;
  }
  // Looks for the longest start of the row that fits beside the dots. With 100 units and dots of
  // 12 there are 88 left; a start 84.6 wide fits, and the row becomes 85 + 12 = 97 wide.
  for (int32_t n = last.TextLength; n > 0; --n) {
    double w = CalculateTextWidth(last.Text.substr(0, static_cast<size_t>(n)));
    if (w <= room) {
      last.TextLength = n;
      last.TextExtents.Width = static_cast<int32_t>(std::lround(w));
      break;
    }
  }
  last.TextExtents.Width += params_.EndEllipsisWidth;
}

core::String PSPDFExportCustomTextHelper::GetTextRowText(size_t i) const {
  const TextRow& r = rows_[i];
  core::String s = r.Text.substr(0, static_cast<size_t>(r.TextLength));
  if (hasEndEllipsis_ && i + 1 == rows_.size()) s += u"...";
  // Prefixes go after the dots are added: a row cut to "Save &" becomes "Save &..." and then "Save
  // ...". Stripped first, the ampersand would be last and would stay.
  return params_.HidePrefix ? RemovePrefixes(s) : s;
}

// Builds the rows and returns the area they start in, which the caller then passes to
// CalculateTextRowOutRect row by row. An empty area leaves no rows. The spacing step must come
// before the ellipsis step, which decides by the final row heights.
core::Rect PSPDFExportCustomTextHelper::CalculateTextOutParams(const core::Rect& bounds,
                                                               int32_t maxLineCount,
                                                               double lineSpacing,
                                                               core::StringView text) {
  core::Rect t = bounds;
  if (params_.AutoIndents) {
    int32_t d = 2 * params_.OnePixel;
    t = {t.Left + d, t.Top + d, t.Right - d, t.Bottom - d};
  }
  rows_.clear();
  if (RectIsEmpty(t)) return t;
  MakeRows(t, text, maxLineCount);
  AdjustTextRows(t.Height(), lineSpacing);
  if (params_.EndEllipsis && !rows_.empty()) CalculateEndEllipsis(bounds);
  return CalculateTextRect(t);
}

// Moves the block of rows inside the box: 40 units of text centred in a height of 100 start 30
// down. Text higher than the box would start above it, which PreventTopExceed corrects by sliding
// the block down at the same height.
core::Rect PSPDFExportHorizontalTextHelper::CalculateTextRect(const core::Rect& b) {
  int32_t h = CalculateTotalTextHeight();
  core::Rect r = b;
  if (params_.AlignY == TextAlignY::taCenterY) {
    r.Top = b.Top + (b.Height() - h) / 2;
    r.Bottom = r.Top + h;
  } else if (params_.AlignY == TextAlignY::taBottom) {
    r.Top = b.Bottom - h;
  }
  if (params_.PreventTopExceed && r.Top < b.Top) {
    int32_t height = r.Height();
    r.Top = b.Top;
    r.Bottom = r.Top + height;
  }
  return r;
}

// Places one row and moves t.Top below it, so it must be called once for each row, in order.
// Centred rows never start left of the area, but a right-aligned row 130 wide in an area of 100
// starts at -30 unless PreventLeftExceed is set.
core::Rect PSPDFExportHorizontalTextHelper::CalculateTextRowOutRect(const TextRow& row,
                                                                    core::Rect& t, int32_t& extra) {
  int32_t left = t.Left, top = t.Top, width = row.TextExtents.Width,
          height = row.TextExtents.Height;
  extra = 0;
  switch (params_.AlignX) {
    case TextAlignX::taCenterX:
      left = std::max(t.Left, (t.Left + t.Right - width) / 2);
      break;
    case TextAlignX::taRight:
      left = t.Right - width;
      break;
    case TextAlignX::taJustifyX:
    case TextAlignX::taDistributeX:
      width = t.Width();
      extra = CalculateBreakExtractSpacing(t.Width(), row);
      break;
    default:
      break;
  }
  t.Top += height;
  if (params_.PreventLeftExceed) left = std::max(left, t.Left);
  return {left, top, left + width, top + height};
}

// Does the same work with the axes swapped, so the height of the bounds is the width available to
// a row. The result is back in canvas coordinates.
core::Rect PSPDFExportVerticalTextHelper::CalculateTextOutParams(const core::Rect& bounds,
                                                                 int32_t maxLineCount,
                                                                 double lineSpacing,
                                                                 core::StringView text) {
  core::Rect t = Transposed(bounds);
  if (params_.AutoIndents) {
    int32_t d = 2 * params_.OnePixel;
    t = {t.Left + d, t.Top + d, t.Right - d, t.Bottom - d};
  }
  rows_.clear();
  if (RectIsEmpty(t)) return Transposed(t);
  MakeRows(t, text, maxLineCount);
  AdjustTextRows(t.Height(), lineSpacing);
  if (params_.EndEllipsis && !rows_.empty()) CalculateEndEllipsis(Transposed(bounds));
  return CalculateTextRect(t);
}

// Rows of vertical text stack from left to right, so the vertical alignment moves the block along
// X here.
core::Rect PSPDFExportVerticalTextHelper::CalculateTextRect(const core::Rect& transposed) {
  int32_t h = CalculateTotalTextHeight();
  core::Rect r = Transposed(transposed);
  if (params_.AlignY == TextAlignY::taCenterY) {
    r.Left = r.Left + (r.Width() - h) / 2;
    r.Right = r.Left + h;
  } else if (params_.AlignY == TextAlignY::taBottom) {
    r.Left = r.Right - h;
  }
  return r;
}

// Here the horizontal alignment acts along Y, with the start of the line at the bottom. Text 80
// long in an area from 0 to 200 has its top at 120 for left, 60 for centre and 0 for right. Moves
// t.Left past the row, so rows must again be taken in order.
core::Rect PSPDFExportVerticalTextHelper::CalculateTextRowOutRect(const TextRow& row, core::Rect& t,
                                                                  int32_t& extra) {
  int32_t x = t.Left, y = t.Bottom - row.TextExtents.Width;
  int32_t width = row.TextExtents.Height, height = row.TextExtents.Width;
  extra = 0;
  switch (params_.AlignX) {
    case TextAlignX::taLeft:
      y = t.Bottom - height;
      break;
    case TextAlignX::taCenterX:
      y = std::max(t.Top, (t.Top + t.Bottom - height) / 2);
      break;
    case TextAlignX::taRight:
      y = t.Top;
      break;
    default:
      height = t.Height();
      y = t.Top;
      extra = CalculateBreakExtractSpacing(t.Height(), row);
      break;
  }
  t.Left += row.TextExtents.Height;
  if (params_.PreventLeftExceed) y = std::max(y, t.Top);
  return {x, y, x + width, y + height};
}

// The canvas's text operations.

int32_t PSPDFReportRenderCanvas::RowHeight() const {
  platform::fonts::FontMetrics m;
  double size = PageContent().FontSize();
  if (!platform::fonts::GetEmFontMetrics(Font(), 1000, m) || m.Height() <= 0)
    return static_cast<int32_t>(std::lround(size * 1.15));
  return static_cast<int32_t>(std::lround(size * m.Height() / 1000.0));
}

void PSPDFReportRenderCanvas::SelectFontAndColor(const platform::fonts::FontDescription& font,
                                                 uint32_t color) {
  // The default colour stands for the canvas's own font colour; if that is unset too, or the
  // colour is none, the window text colour is used, so there is always a real colour to write.
  uint32_t c = color == kPSPDFColorDefault ? FontColor() : color;
  if (c == kPSPDFColorDefault || c == kPSPDFColorNone) c = platform::fonts::kWindowTextColor;
  SetFont(font, c);
  platform::fonts::Font f;
  f.SetName(font.Name);
  f.SetStyle(platform::fonts::StylesOf(font));
  PSPDFPageContent& pc = PageContent();
  pc.SetFont(PDFFile().AddFont(f));
  pc.SetFontColor(c);
  // The size in logical units: points over the points per unit.
  pc.SetFontSize(static_cast<double>(font.SizeInPoints) / pc.ScaleFactor());
}

double PSPDFReportRenderCanvas::CalculateCharsSpacing(core::StringView text, int32_t textWidth) {
  PSPDFPageContent& pc = PageContent();
  double w = pc.TextWidth(text);
  double s = std::min((textWidth - w) / static_cast<double>(std::max<size_t>(text.size(), 1)), 0.0);
  // Tightening by more than one point per character would make letters run together, so the font
  // size is adjusted instead. At 0.75 the limit is -1.33 units.
  if (s < -1.0 / pc.ScaleFactor()) {
    pc.AdjustFontSize(text, textWidth);
    return 0;
  }
  return s;
}

// Picks the corner of the rectangle where the rotated text begins: bottom left for text running
// up, top right for text running down, bottom right for upside-down text.
void PSPDFReportRenderCanvas::DrawTextLine(core::StringView text, const core::Rect& r,
                                           const core::Rect& clipRect, int32_t textWidth,
                                           uint32_t textColor, int32_t angleIndex,
                                           double breakExtraSpacing, bool noClip) {
  if (!IsRectVisible(r)) return;
  core::PointF origin;
  double angle = 0;
  switch (static_cast<RotationAngle>(angleIndex)) {
    case RotationAngle::raPlus90:
      angle = 90;
      origin = {static_cast<float>(r.Left), static_cast<float>(r.Bottom)};
      break;
    case RotationAngle::raMinus90:
      angle = -90;
      origin = {static_cast<float>(r.Right), static_cast<float>(r.Top)};
      break;
    case RotationAngle::ra180:
      angle = 180;
      origin = {static_cast<float>(r.Right), static_cast<float>(r.Bottom)};
      break;
    default:
      origin = {static_cast<float>(r.Left), static_cast<float>(r.Top)};
  }
  DrawTextLine(text, origin, clipRect, textWidth, textColor, angle, breakExtraSpacing, noClip);
}

void PSPDFReportRenderCanvas::DrawTextLine(core::StringView text, const core::PointF& origin,
                                           const core::Rect& clipRect, int32_t textWidth,
                                           uint32_t textColor, double angle,
                                           double breakExtraSpacing, bool noClip) {
  if (text.empty()) return;
  if (!noClip) {
    SaveClipRgn();
    IntersectClipRgn(clipRect);
  }
  // The two levels undo things in reverse order: the page content is released before the clip
  // region is restored, on success and on an exception alike. If preparing the page content fails,
  // only the clip is restored.
  try {
    PreparePageContent();
    try {
      // Selected again for each line, because CalculateCharsSpacing may have adjusted the font
      // size for the line before.
      SelectFontAndColor(Font(), textColor);
      double cs = CalculateCharsSpacing(text, textWidth);
      // The canvas rotation is in tenths of a degree, so 450 adds 45 degrees to the line's own
      // angle.
      PageContent().DrawText(text, origin, breakExtraSpacing, cs, angle + TextRotation() / 10.0);
    } catch (...) {
      UnpreparePageContent();
      throw;
    }
    UnpreparePageContent();
  } catch (...) {
    if (!noClip) RestoreClipRgn();
    throw;
  }
  if (!noClip) RestoreClipRgn();
}

void PSPDFReportRenderCanvas::DrawTextRows(const core::Rect& r, core::StringView text,
                                           double lineSpacing, bool vertical,
                                           VerticalTextDirection direction, int32_t maxLineCount,
                                           uint32_t format, uint32_t color,
                                           const platform::fonts::FontDescription& font) {
  SaveState();
  try {
    // Must come before the helper is made: its constructor reads the row height, and its measuring
    // uses the selected font.
    SelectFontAndColor(font, color);
    std::unique_ptr<PSPDFExportCustomTextHelper> helper;
    if (vertical)
      helper = std::make_unique<PSPDFExportVerticalTextHelper>(*this, format);
    else
      helper = std::make_unique<PSPDFExportHorizontalTextHelper>(*this, format);
    core::Rect t = helper->CalculateTextOutParams(r, maxLineCount, lineSpacing, text);
    RotationAngle angle = !vertical ? RotationAngle::ra0
                          : direction == VerticalTextDirection::vtdBottomToTop
                              ? RotationAngle::raPlus90
                              : RotationAngle::raMinus90;
    for (size_t i = 0; i < helper->RowCount(); ++i) {
      int32_t extra = 0;
      TextRow& row = helper->GetTextRow(i);
      // Called even for a row that is then skipped, since it also moves t on; a blank row thus
      // still takes up its height.
      core::Rect rr = helper->CalculateTextRowOutRect(row, t, extra);
      if (RectIsEmpty(rr)) continue;
      DrawTextLine(helper->GetTextRowText(i), rr, r, row.TextExtents.Width, color,
                   static_cast<int32_t>(angle), extra, helper->Params().NoClip);
    }
  } catch (...) {
    RestoreState();
    throw;
  }
  RestoreState();
}

void PSPDFReportRenderCanvas::DrawText(const core::Rect& r, core::StringView text,
                                       const platform::fonts::FontDescription& font,
                                       uint32_t format, uint32_t textColor, int32_t maxLineCount,
                                       double lineSpacing) {
  DrawTextRows(r, text, lineSpacing, false, VerticalTextDirection::vtdTopToBottom, maxLineCount,
               format, textColor, font);
}

void PSPDFReportRenderCanvas::RotatedTextOut(const core::Rect& bounds, core::StringView text,
                                             const platform::fonts::FontDescription& font,
                                             int32_t alignHorz, int32_t alignVert, bool wordBreak,
                                             VerticalTextDirection direction) {
  // Packs the alignments the way MakeTextParams reads them: 2 and 1 give 18, or 0x12.
  uint32_t format = static_cast<uint32_t>(alignHorz + 16 * alignVert);
  if (wordBreak) format |= kTextFormatWordBreak;
  DrawTextRows(bounds, text, 1, true, direction, 0, format, kPSPDFColorDefault, font);
}

// Draws a single line without breaking or clipping it. Text wider than the bounds is tightened or
// made smaller to fit them, and the font stays selected afterwards.
void PSPDFReportRenderCanvas::ExtTextOut(const core::Rect& bounds,
                                         const platform::fonts::FontDescription& font,
                                         core::StringView text) {
  SelectFontAndColor(font, kPSPDFColorDefault);
  DrawTextLine(text, bounds, bounds, bounds.Width(), kPSPDFColorDefault,
               static_cast<int32_t>(RotationAngle::ra0), 0, true);
}

// Grows r to take in the rows and never shrinks it, so the rectangle passed in is the least that
// comes back. The result is the number of rows if the format asks for it, otherwise the height of
// r.
int32_t PSPDFReportRenderCanvas::CalculateTextRect(core::StringView text, core::Rect& r,
                                                   uint32_t format,
                                                   const platform::fonts::FontDescription& font,
                                                   int32_t maxLineCount, uint32_t textColor,
                                                   double lineSpacing) {
  SaveState();
  int32_t result = 0;
  try {
    SelectFontAndColor(font, textColor);
    PSPDFExportHorizontalTextHelper helper(*this, format);
    core::Rect t = helper.CalculateTextOutParams(r, maxLineCount, lineSpacing, text);
    for (size_t i = 0; i < helper.RowCount(); ++i) {
      int32_t extra = 0;
      core::Rect rr = helper.CalculateTextRowOutRect(helper.GetTextRow(i), t, extra);
      r.Left = std::min(r.Left, rr.Left);
      r.Top = std::min(r.Top, rr.Top);
      r.Right = std::max(r.Right, rr.Right);
      r.Bottom = std::max(r.Bottom, rr.Bottom);
    }
    // The rows were laid out inside the indents, so the right and bottom margins are added back.
    if (format & kTextFormatAutoIndents) {
      r.Right += 2 * helper.Params().OnePixel;
      r.Bottom += 2 * helper.Params().OnePixel;
    }
    result =
        (format & kTextFormatCalcRowCount) ? static_cast<int32_t>(helper.RowCount()) : r.Height();
  } catch (...) {
    RestoreState();
    throw;
  }
  RestoreState();
  return result;
}

void PSPDFReportRenderCanvas::TextOut(int32_t x, int32_t y, core::StringView text) {
  core::Size e = TextExtent(text);
  ExtTextOut({x, y, x + e.Width, y + e.Height}, Font(), text);
}

core::Size PSPDFReportRenderCanvas::TextExtent(core::StringView text) {
  SelectFontAndColor(Font(), FontColor());
  // Selecting the font first makes both numbers refer to the canvas's current font. A width of
  // 50.4 is reported as 50, and TextOut then tightens the letters by the missing 0.4 in all.
  return {static_cast<int32_t>(std::lround(PageContent().TextWidth(text))), RowHeight()};
}

}  // namespace qv::pdf
