// Drawing the laid-out text: WYSIWYG correction of device advances and line advances
// spread by bisection, alignment, justification, rotation, formatting runs, subscripts,
// right-to-left runs, the selected line and underline rules, recorded on the vector
// canvas when one is attached.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/fonts/font.h"
#include "platform/fonts/font_coverage.h"
#include "platform/fonts/font_metrics.h"
#include "platform/fonts/shaped_text.h"
#include "platform/fonts/text_runs.h"
#include "platform/graphics/canvas.h"
#include "reports/graphics/vector_canvas.h"
#include "reports/text/draw_text.h"
#include "reports/text/html_tags.h"

namespace qv::report::text {

using platform::fonts::DescribeFont;
using platform::fonts::FontDescription;
using platform::fonts::FontStyle;
using platform::fonts::FontStyles;

namespace {

int32_t DrawingRound(long double v) {
  return static_cast<int32_t>(std::nearbyint(v));
}

FontDescription DrawingFont(core::StringView name, FontStyles style, int32_t em) {
  // a canvas takes points at 96 per inch
  return DescribeFont(name, style, static_cast<float>(em * 72.0 / 96.0));
}

// Undoes DrawingFont: an em of 16 makes a font of 12 points, which comes back here as 16. DrawLine
// relies on this round trip when it rebuilds the canvas font with another style or family.
int32_t DrawingEmOf(const FontDescription& d) {
  return static_cast<int32_t>(std::lround(d.SizeInPoints * 96.0 / 72.0));
}

// Spreads m steps of s over positions a..b: the middle of the range takes a single step,
// more steps are halved between the two halves.
void DrawingBisect(std::vector<int32_t>& v, int32_t a, int32_t b, int32_t m, int32_t s) {
  // An empty range drops its steps, so the sum holds only while there are no more steps than
  // entries.
  if (m <= 0 || b < a) return;
  // The first part gets half the entries, rounded down but at least one. Over entries 0 to 4 a
  // single step has c = 2 and lands on entry 1; two steps go one to 0..1 and one to 2..4, landing
  // on entries 0 and 2.
  const int32_t c = std::max((b - a + 1) / 2, 1);
  if (m == 1) {
    v[static_cast<size_t>(a + c - 1)] += s;
    return;
  }
  // Steps and entries are both split with the smaller half first, so neither part gets more steps
  // than it has entries if the whole did not.
  DrawingBisect(v, a, a + c - 1, m / 2, s);
  DrawingBisect(v, a + c, b, m - m / 2, s);
}

// Spreads an excess e over the first `count` entries: single steps by bisection when
// fewer than the entries, else an equal share each and the remainder by bisection.
void DrawingSpread(std::vector<int32_t>& v, int32_t count, int32_t e) {
  if (e == 0 || count <= 0) return;
  // The sign is split off so that the quotient and remainder below work on a positive number;
  // shrinking then mirrors stretching.
  const int32_t s = e < 0 ? -1 : 1;
  const int32_t m = std::abs(e);
  if (m < count) {
    DrawingBisect(v, 0, count - 1, m, s);
    return;
  }
  // Seven steps over five entries give each entry 1 and bisect the other 2 onto entries 0 and 2.
  // Without a remainder the bisection returns at once.
  for (int32_t i = 0; i < count; ++i) v[static_cast<size_t>(i)] += s * (m / count);
  DrawingBisect(v, 0, count - 1, m % count, s);
}

constexpr uint32_t kDrawingHighlight = 0xFF00000D;
constexpr uint32_t kDrawingHighlightText = 0xFF00000E;

}  // namespace

void DrawText::SpreadSteps(std::vector<int32_t>& v, int32_t count, int32_t excess) {
  // The count is cut to the vector's size because the spreading indexes without a check of its
  // own.
  DrawingSpread(v, std::min(count, static_cast<int32_t>(v.size())), excess);
}

// What one Draw call shares with DrawLine and DrawUnderlines. Selected changes from line to line;
// the other fields are settled before the first line is drawn.
struct DrawText::DrawState {
  platform::graphics::Canvas* C = nullptr;
  bool Printer = false;
  int32_t PpiX = 96, PpiY = 96;
  int32_t R = 0;  // rotation 0..359
  long double Sin = 0, Cos = 1;
  int32_t Fh = 0;
  int32_t LineLength = 0;
  bool Selected = false;
  // The em height of a record's size on the target.
  int32_t EmOfSize(long double size, long double printScale, long double scaleY) const {
    // Points become pixels: size 10 at 300 per inch and print scale 1 gives 41.67, so 42; on
    // screen at scaleY 1 it gives 13.33, so 13. A printer leaves scaleY out and the screen leaves
    // printScale out.
    return Printer ? DrawingRound(size * PpiY * printScale / 72)
                   : DrawingRound(size * scaleY * 96 / 72);
  }
  // Moves d pixels in the writing direction. The y axis grows downwards, hence the minus: at 90
  // degrees a distance of 10 leads 10 pixels up.
  core::Point Along(core::Point p, long double d) const {
    return {p.X + DrawingRound(d * Cos), p.Y - DrawingRound(d * Sin)};
  }
};

void DrawText::Draw(platform::graphics::Canvas& c, HAlign hAlign, VAlign vAlign,
                    UnderlinesTextMode mode, int32_t selectedLine) {
  const auto n = static_cast<int32_t>(text_.size());
  // Done before the early return, so that lineY_ has an entry for each line even when nothing is
  // drawn.
  lineY_.assign(static_cast<size_t>(n), 0);
  const bool hasRecords = n > 0 && handler_->Count() > 0;
  if (!hasRecords && mode == UnderlinesTextMode::ulmNone) return;

  DrawState st;
  st.C = &c;
  st.Printer = c.IsPrinterCanvas();
  st.PpiX = c.PixelsPerInchX() ? c.PixelsPerInchX() : 96;
  st.PpiY = c.PixelsPerInchY() ? c.PixelsPerInchY() : 96;
  // The remainder of a negative angle is negative, so 360 is added before the second one: -90
  // becomes 270.
  st.R = ((rotation_ % 360) + 360) % 360;
  const long double rad = st.R * 3.14159265358979323846L / 180;
  // Quarter turns get exact values: with a rounded pi the cosine of 90 degrees would be tiny but
  // not zero, and the division by cs below depends on a true zero to be skipped.
  st.Sin = st.R % 90 == 0 ? (st.R == 90 ? 1 : st.R == 270 ? -1 : 0) : std::sin(rad);
  st.Cos = st.R % 90 == 0 ? (st.R == 0 ? 1 : st.R == 180 ? -1 : 0) : std::cos(rad);

  // These four are changed below and put back after the last line, so a new return in between
  // would have to restore them too.
  const FontDescription savedFont = c.Font();
  const uint32_t savedColor = c.FontColor();
  const int32_t savedRotation = c.TextRotation();
  const auto savedBk = c.GetBackgroundMode();

  int32_t em = st.EmOfSize(fontSize_, printScale_, scaleY_);
  FontStyles style = canvas_.Style;
  uint32_t color = monoFont_ ? 0 : canvas_.Color;
  // When the very first record starts a change, its style, colour and size go on the canvas now,
  // so that the line height is measured with them. Setting Default tells DrawLine that this change
  // is already applied.
  if (hasRecords && handler_->Items(0).Count() > 0 && !handler_->Items(0).Items(0).Default) {
    HTMLTag& first = handler_->Items(0).Items(0);
    style = first.Style;
    color = monoFont_ ? 0 : first.Color;
    em = st.EmOfSize(first.Size, printScale_, scaleY_);
    first.Default = true;
  }
  c.SetFont(DrawingFont(canvas_.Name, style, em), color);
  c.SetTextRotation(st.R * 10);
  graphics::SetBkMode(c, platform::graphics::BackgroundMode::Transparent);

  // Vertical layout: the 600-per-inch height of all lines, on the device.
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;
  st.Fh = GetFontHeight(c.Font(), DrawingEmOf(c.Font()));
  // This height comes from the measuring font, while Fh comes from the font on the target; their
  // difference is what the WYSIWYG correction has to spread.
  const int32_t mh = GetFontHeight(MeasureFont(), MeasureEm());
  int32_t total;
  if (st.Printer) {
    // t is the number of reference units in a device pixel. With defPPI_ 600, a printer at 300 per
    // inch and print scale 1 it is 2, so three lines of height 100 without spacing take 150
    // pixels. Rounding once for the whole block keeps the errors of single lines from adding up.
    const long double t = static_cast<long double>(defPPI_) / st.PpiY / printScale_;
    total = DrawingRound((lineSpacing_ * scaleY_ * t * n + static_cast<long double>(mh) * n) / t);
  } else {
    total = DrawingRound((lineSpacing_ * k * n + static_cast<long double>(mh) * n) / k * scaleY_);
  }
  const int32_t step = st.Fh + DrawingRound(lineSpacing_ * scaleY_);
  // There is at least one entry, so that back() is valid without lines. The last advance is 0
  // because no line follows it.
  std::vector<int32_t> advance(static_cast<size_t>(std::max(n, 1)), step);
  advance.back() = 0;
  // With total 48, three lines and a step of 15, the excess of 3 goes to the first two advances,
  // making them 17 and 16. The last line then starts at 33 and its 15 pixels end at 48.
  if (wysiwyg_ && n > 1) DrawingSpread(advance, n - 1, total - n * step);

  // Start point, line length and free length by rotation.
  const int32_t L = scaledRect_.Left, T0 = scaledRect_.Top, R = scaledRect_.Right,
                B = scaledRect_.Bottom;
  const int32_t w = R - L, h = B - T0;
  const long double sn = std::fabs(st.Sin), cs = std::fabs(st.Cos);
  // The line length at which the turned block just fills the box width: q * cs + total * sn = w.
  // At 30 degrees, with w 200 and total 40, this is 180 / 0.866, so 208.
  const int32_t q = cs > 0 ? DrawingRound((w - sn * total) / cs) : 0;
  // These are the values for no rotation; the branches replace what differs. In the slanted cases
  // free is the vertical room left over plus total, because the alignment below subtracts the text
  // height again.
  int32_t x = L, y = T0, len = w, free = h;
  const int32_t r = st.R;
  if (r == 0) {
  } else if (r < 90) {
    // The text climbs to the right, so the first line starts low enough for its end to reach the
    // top edge.
    y = T0 + DrawingRound(sn * q);
    len = q;
    free = total + B - y - DrawingRound(cs * total);
  } else if (r == 90) {
    y = B;
    len = h;
    free = w;
  } else if (r < 180) {
    // The text runs up and to the left from the bottom edge, and the first line ends at the left
    // edge.
    x = L + DrawingRound(cs * q);
    y = B;
    len = q;
    free = total + B - T0 - DrawingRound(cs * total + sn * q);
  } else if (r == 180) {
    x = R;
    y = B;
  } else if (r < 270) {
    x = R;
    // The text runs down and to the left, so the start lies above the bottom by the depth of a
    // whole line.
    y = B - DrawingRound(sn * q);
    len = q;
    free = total + y - T0 - DrawingRound(cs * total);
  } else if (r == 270) {
    x = R;
    len = h;
    free = w;
  } else {
    // Later lines move to the left here, so the first one starts far enough right for the whole
    // block to stay inside the left edge.
    x = L + DrawingRound(sn * total);
    len = q;
    free = total + B - T0 - DrawingRound(sn * q + cs * total);
  }
  st.LineLength = len;
  if (vAlign != VAlign::vaTop) {
    int32_t used = total;
    // Negative spacing makes total smaller, so twice its size is counted as used: a spacing of -3
    // adds 6 pixels and reduces the shift.
    if (lineSpacing_ < 0) used += std::abs(DrawingRound(2 * lineSpacing_));
    const int32_t d = free - used;
    const int32_t shift = vAlign == VAlign::vaBottom ? d : DrawingRound(d / 2.0L);
    // At quarter turns the shift follows the direction in which lines advance: down at 0, right at
    // 90, up at 180, left at 270. At other angles it is vertical, and its sign depends on whether
    // lines advance down or up.
    if (r % 90 == 0) {
      x += DrawingRound(shift * st.Sin);
      y += DrawingRound(shift * st.Cos);
    } else if (r < 90 || r > 270) {
      y += shift;
    } else {
      y -= shift;
    }
  }

  // This point is reached without lines only when rules are wanted, and index -1 tells
  // DrawUnderlines to rule the box.
  if (n == 0) {
    DrawUnderlines(st, -1, {x, y}, mode, vAlign);
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t flags = text_[static_cast<size_t>(i)].Flags;
    int32_t indent = 0;
    if ((flags & 1) && (hAlign == HAlign::haLeft || hAlign == HAlign::haBlock))
      indent = DrawingRound(paragraphGap_ * scaleX_);
    // Under block alignment a line with flag 2 is not stretched; it goes to the side where reading
    // starts.
    HAlign align = hAlign;
    if ((flags & 2) && hAlign == HAlign::haBlock)
      align = rtlReading_ ? HAlign::haRight : HAlign::haLeft;
    const core::Point start{x + DrawingRound(st.Cos * indent), y - DrawingRound(st.Sin * indent)};
    // The stored y includes the vertical alignment and the indent of a turned line.
    lineY_[static_cast<size_t>(i)] = start.Y;
    st.Selected = i == selectedLine;
    if (st.Selected) {
      // The highlight is filled before the text is drawn, or it would cover it. Its lower edge is
      // held at the bottom of the box.
      const platform::graphics::Brush savedBrush = c.GetBrush();
      c.SetBrush({kDrawingHighlight, platform::graphics::BrushStyle::Solid});
      const int32_t top = std::min(start.Y, B) + 1;
      const int32_t bottom = std::min(start.Y + DrawingRound(LineHeight() * scaleY_), B);
      c.FillRect({L + 1, top, R, bottom});
      c.SetBrush(savedBrush);
    }
    // The indent is taken off the available length, so that right and justified edges stay where
    // they are; the rules after it start from the point without indent.
    DrawLine(st, i, start, len - indent, align);
    DrawUnderlines(st, i, {x, y}, mode, vAlign);
    // Lines advance at a right angle to the writing direction: at 90 degrees y stays and x grows
    // by the whole advance.
    y += DrawingRound(advance[static_cast<size_t>(i)] * st.Cos);
    x += DrawingRound(advance[static_cast<size_t>(i)] * st.Sin);
  }

  c.SetFont(savedFont, savedColor);
  c.SetTextRotation(savedRotation);
  c.SetBackgroundMode(savedBk);
}

void DrawText::DrawLine(DrawState& st, int32_t i, core::Point start, int32_t available,
                        HAlign align) {
  const core::String& line = text_[static_cast<size_t>(i)].Text;
  // Leaves before the canvas font is touched, so the formatting carries on past an empty line.
  if (line.empty()) return;
  platform::graphics::Canvas& c = *st.C;
  const auto count = static_cast<int32_t>(line.size());
  const long double k = static_cast<long double>(defPPI_) / scrPPI_;

  // The target takes the default style for measuring; the line is measured twice.
  const FontDescription before = c.Font();
  const FontStyles defStyle = handler_->DefStyle();
  c.SetFont(DrawingFont(before.Name, defStyle, DrawingEmOf(before)), c.FontColor());
  // The spacing after the last character is not part of the line's width, so it is subtracted from
  // both measurements. The device is measured second because the correction below starts from its
  // advances in tempArray_.
  const int32_t spacingRef = DrawingRound(charSpacing_ * k);
  const int32_t wr = GetCharWidths(line, i, nullptr, spacingRef, false, false) - spacingRef;
  const int32_t spacingDev = DrawingRound(charSpacing_ * scaleX_);
  const int32_t wd = GetCharWidths(line, i, &c, spacingDev, false, false) - spacingDev;
  c.SetFont(DrawingFont(before.Name, defStyle, DrawingEmOf(before)), c.FontColor());

  int32_t u = wd;
  if (wysiwyg_) {
    // The width the line should have on the target. With defPPI_ 600, a reference width of 3000
    // becomes 1500 on a printer at 300 per inch and 480 on a screen at scale 1.
    u = st.Printer ? DrawingRound(wr * printScale_ / (static_cast<long double>(defPPI_) / st.PpiX))
                   : DrawingRound(wr / (static_cast<long double>(defPPI_) / 96) * scaleX_);
  }
  // The room left in the line; it is negative when the text is wider, and right or centred text
  // then starts before the given point.
  const int32_t a = available - u;
  core::Point pt = start;
  int32_t blanks = 0;
  if (align == HAlign::haBlock) {
    blanks = static_cast<int32_t>(
        std::count_if(line.begin(), line.end(), [](char16_t ch) { return ch == 32 || ch == 160; }));
    // Nothing could take the stretch, and the division by blanks below needs at least one.
    if (blanks == 0) align = HAlign::haLeft;
  }
  if (align == HAlign::haRight) {
    pt = st.Along(pt, a + 1);
    pt.X -= 1;
    if ((defStyle.Has(FontStyle::Bold) || defStyle.Has(FontStyle::Italic)) && st.R == 0) pt.X -= 1;
  } else if (align == HAlign::haCenter) {
    pt = st.Along(pt, a / 2.0L);
  }

  // Correct the device advances so that the line has its target width.
  std::vector<int32_t>& adv = tempArray_;
  // Justifying goes straight from the device width to the available length, without passing
  // through u. With 7 pixels over and 3 blanks, the blanks grow by 3, 2 and 2; a line that is too
  // long shrinks in the same way.
  if (align == HAlign::haBlock) {
    const int32_t e = std::abs(available) - wd;
    const int32_t s = e < 0 ? -1 : 1, m = std::abs(e);
    int32_t seen = 0;
    for (int32_t j = 0; j < count; ++j) {
      const char16_t ch = line[static_cast<size_t>(j)];
      if (ch != 32 && ch != 160) continue;
      adv[static_cast<size_t>(j)] += s * (m / blanks) + (seen < m % blanks ? s : 0);
      ++seen;
    }
  } else {
    DrawingSpread(adv, count, u - wd);
  }

  // Output in runs of equal formatting and direction, in the order they show from left to
  // right: the BiDi algorithm orders the line's runs, and a right-to-left run's characters
  // go to the canvas last first (mirrored where they mirror), so that every canvas, which
  // places characters in the order given, shows them as read. A run takes the formatting
  // of the record that starts its formatting run.
  HTMLTags* records = i < handler_->Count() ? &handler_->Items(i) : nullptr;
  // Gives null when the line or the character has no record, and the callers then keep the
  // formatting on the canvas.
  const auto rec = [&](int32_t j) -> HTMLTag* {
    return records && j < records->Count() ? &records->Items(j) : nullptr;
  };
  std::vector<int32_t>& formatStarts = formatStarts_;
  // The first run starts at 0 whether or not its record starts a change, so formatOf finds a run
  // for every character.
  formatStarts.assign(1, 0);
  for (int32_t j = 1; j < count; ++j)
    if (rec(j) && !rec(j)->Default) formatStarts.push_back(j);
  // The last start not after j: with starts 0, 4 and 9, character 5 belongs to run 1.
  const auto formatOf = [&](int32_t j) {
    return static_cast<int32_t>(std::upper_bound(formatStarts.begin(), formatStarts.end(), j) -
                                formatStarts.begin()) -
           1;
  };
  // Characters the font lacks are shown in the family that has them.
  const std::vector<platform::fonts::FontFallbackRun>& fallback = FallbackRuns(line);
  const auto fallbackOf = [&](int32_t j) {
    return static_cast<int32_t>(
               std::upper_bound(fallback.begin(), fallback.end(), j,
                                [](int32_t at, const platform::fonts::FontFallbackRun& run) {
                                  return at < run.Start;
                                }) -
               fallback.begin()) -
           1;
  };
  std::vector<DrawnPiece>& pieces = pieces_;
  pieces.clear();
  // Ordering by level is skipped when the line cannot hold right-to-left text and is not read that
  // way.
  const bool reordered = rtlReading_ || platform::fonts::MayHoldRightToLeft(line);
  const auto addPieces = [&](int32_t from, int32_t to, bool rightToLeft) {
    const size_t first = pieces.size();
    // Each piece ends at the nearest limit. With formatting starting at 0 and 4 and a family
    // change at 6, characters 0 to 7 become 0..3, 4..5 and 6..7, so a piece has one formatting and
    // one family.
    for (int32_t at = from; at < to;) {
      const int32_t format = formatOf(at);
      int32_t next = format + 1 < static_cast<int32_t>(formatStarts.size())
                         ? std::min(to, formatStarts[static_cast<size_t>(format + 1)])
                         : to;
      const int32_t face = fallback.size() > 1 ? fallbackOf(at) : 0;
      if (fallback.size() > 1) {
        const platform::fonts::FontFallbackRun& run = fallback[static_cast<size_t>(face)];
        next = std::min(next, run.Start + run.Length);
      }
      pieces.push_back({at, next, format, face, rightToLeft});
      at = next;
    }
    // The pieces of a right-to-left run were added in reading order; the last one read stands
    // leftmost and must be drawn first.
    if (rightToLeft)
      std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end());
  };
  if (!reordered) {
    addPieces(0, count, false);
  } else {
    // Runs of one level, whatever their scripts.
    std::vector<platform::fonts::TextRun> levels;
    // Neighbours of equal level are joined, since a split by script alone would cut a piece that
    // can be drawn in one go.
    for (const platform::fonts::TextRun& run : platform::fonts::ItemizeText(line, rtlReading_)) {
      if (!levels.empty() && levels.back().Level == run.Level)
        levels.back().Length += run.Length;
      else
        levels.push_back(run);
    }
    for (const platform::fonts::TextRun& run : platform::fonts::ReorderRuns(levels))
      addPieces(run.Start, run.Start + run.Length, run.RightToLeft());
  }
  // The selection colour wins over the monochrome setting, which wins over the record's colour.
  // Default is set because the change has now been applied; formatStarts takes a false value as
  // the start of a change.
  const auto applyFormat = [&](HTMLTag& t, const core::String& name) {
    const uint32_t color = st.Selected ? kDrawingHighlightText : monoFont_ ? 0 : t.Color;
    c.SetFont(DrawingFont(name, t.Style, st.EmOfSize(t.Size, printScale_, scaleY_)), color);
    t.Default = true;
  };
  // The selected line's text colour is its own: the lines after it keep theirs.
  const uint32_t colorBefore = c.FontColor();
  // Restores in its destructor, after the closing formatFor call, so the colour goes onto whatever
  // font that call leaves.
  struct RestoreColor {
    platform::graphics::Canvas& C;
    bool Selected;
    uint32_t Color;
    ~RestoreColor() {
      if (Selected) C.SetFont(C.Font(), Color);
    }
  } restoreColor{c, st.Selected, colorBefore};
  if (st.Selected) c.SetFont(c.Font(), kDrawingHighlightText);
  // The formatting and family on the canvas: the first run's, in the font's own family,
  // when its record starts no change (the line goes on in the formatting the one before
  // ended in).
  int32_t onCanvas = rec(0) && !rec(0)->Default ? -1 : 0;
  const core::String* onFamily = nullptr;  // the font's own
  // Display order can return to an earlier run, so this compares with what is on the canvas and
  // not with the Default flags, which may already be spent.
  const auto formatFor = [&](int32_t format, const core::String* family) {
    const bool sameFamily = family == onFamily || (family && onFamily && *family == *onFamily);
    if (format == onCanvas && sameFamily) return;
    const core::String& name = family ? *family : before.Name;
    if (HTMLTag* t = rec(formatStarts[static_cast<size_t>(format)]))
      applyFormat(*t, name);
    else if (!sameFamily)
      c.SetFont(DrawingFont(name, platform::fonts::StylesOf(c.Font()), DrawingEmOf(c.Font())),
                c.FontColor());
    onCanvas = format;
    onFamily = family;
  };
  core::String& shown = shownText_;
  std::vector<int32_t>& order = shownOrder_;
  std::vector<int32_t>& shownAdv = shownAdvances_;
  // The reading flag is removed here and given back piece by piece, according to each piece's own
  // direction.
  const uint32_t shownOptions = options_ & ~static_cast<uint32_t>(kOptionRtlReading);
  core::Point cur = pt;
  for (const DrawnPiece& piece : pieces) {
    const core::String* family = fallback.empty() ? nullptr
                                 : fallback[static_cast<size_t>(piece.Face)].Family.empty()
                                     ? nullptr
                                     : &fallback[static_cast<size_t>(piece.Face)].Family;
    formatFor(piece.Format, family);
    HTMLTag* first = rec(formatStarts[static_cast<size_t>(piece.Format)]);
    // Shifts the piece at a right angle to its line: AddY 0.5 at size 10 and scale 1 moves
    // unrotated text down 5 pixels. Since cur is not changed, the next piece is back on the line.
    const int32_t e = first ? DrawingRound(first->AddY * first->Size * scaleY_) : 0;
    const int32_t px = cur.X + DrawingRound(st.Sin * e), py = cur.Y + DrawingRound(st.Cos * e);
    const auto length = static_cast<size_t>(piece.To - piece.From);
    core::StringView text = core::StringView(line).substr(static_cast<size_t>(piece.From), length);
    std::span<const int32_t> runAdv(adv.data() + piece.From, length);
    // Text of the joining and Indic scripts is drawn shaped (its letters joined, its marks
    // placed), each cluster where the corrected advances of its characters put it.
    const bool drawnShaped = DrawnShaped(text) && DrawShapedPiece(c, px, py, text, runAdv);
    uint32_t options = options_;
    if (reordered) {
      // The characters are in display order: recorders and exports leave them there.
      options = shownOptions | kOptionDisplayOrder | (piece.RightToLeft ? kOptionRtlReading : 0);
      if (piece.RightToLeft) {
        platform::fonts::ShowRightToLeftRun(text, shown, order);
        // order[k] is the place in reading order of the k-th shown character, so each advance
        // travels with its character.
        shownAdv.resize(order.size());
        for (size_t k = 0; k < order.size(); ++k)
          shownAdv[k] = runAdv[static_cast<size_t>(order[k])];
        text = shown;
        runAdv = shownAdv;
      }
    }
    // A tab shows as the room up to its stop.
    if (text.find(u'\t') != core::StringView::npos) {
      // Replacing one character by another keeps the text and its advances the same length.
      outputText_.assign(text);
      std::replace(outputText_.begin(), outputText_.end(), u'\t', u' ');
      text = outputText_;
    }
    // Without WYSIWYG the canvas gets no advances and places the characters itself. The vector
    // canvas below gets the text and the advances in both cases, even when the piece was drawn
    // shaped.
    if (!drawnShaped)
      c.ExtTextOut(px, py, options, scaledRect_, text,
                   wysiwyg_ ? runAdv : std::span<const int32_t>());
    if (vc_)
      vc_->ExtTextOutW(px, py, static_cast<int32_t>(options), scaledRect_, text,
                       static_cast<int32_t>(text.size()), runAdv.data());
    int64_t width = 0;
    for (int32_t d : runAdv) width += d;
    cur = st.Along(cur, static_cast<long double>(width));
  }
  // The next line goes on in the formatting this one ends in, in the font's own family.
  formatFor(static_cast<int32_t>(formatStarts.size()) - 1, nullptr);
}

// A false result means nothing was drawn, and the caller then puts the piece out as plain
// characters.
bool DrawText::DrawShapedPiece(platform::graphics::Canvas& c, int32_t x, int32_t y,
                               core::StringView text, std::span<const int32_t> advances) {
  if (!c.DrawsShapedText()) return false;
  const FontDescription font = c.Font();
  const platform::fonts::ShapedRun shaped =
      platform::fonts::ShapeText(font, DrawnEmOf(font), text, rtlReading_);
  if (!shaped.Face || shaped.Glyphs.empty()) return false;
  // A cluster is as wide as its characters' advances; its glyphs keep their shaped places
  // within it.
  std::vector<double>& positions = glyphPositions_;
  positions.resize(shaped.Glyphs.size());
  // Finds the nearest cluster start after this one, or the end of the text. All glyphs are
  // searched because in right-to-left text the cluster numbers fall from glyph to glyph.
  const auto clusterEnd = [&](uint32_t cluster) {
    uint32_t end = static_cast<uint32_t>(text.size());
    for (const platform::fonts::PlacedGlyph& g : shaped.Glyphs)
      if (g.Cluster > cluster && g.Cluster < end) end = g.Cluster;
    return end;
  };
  double clusterX = 0, within = 0, clusterWidth = 0;
  // A value no cluster has, so that the first glyph opens one.
  uint32_t current = UINT32_MAX;
  for (size_t i = 0; i < shaped.Glyphs.size(); ++i) {
    const platform::fonts::PlacedGlyph& g = shaped.Glyphs[i];
    // With advances 10, 4 and 8 and glyphs of clusters 0, 0 and 2, the first cluster is 14 wide.
    // Its second glyph stands one glyph advance from the start, and the third glyph starts at 14.
    if (g.Cluster != current) {
      clusterX += clusterWidth;
      within = 0;
      current = g.Cluster;
      clusterWidth = 0;
      const uint32_t end = std::min<uint32_t>(clusterEnd(current), uint32_t(advances.size()));
      for (uint32_t u = current; u < end; ++u) clusterWidth += advances[u];
    }
    positions[i] = clusterX + within;
    within += g.Advance;
  }
  c.ShapedTextOut(x, y, options_ & platform::graphics::Canvas::kTextOutClipped, scaledRect_,
                  *shaped.Face, shaped.Glyphs, positions, text);
  return true;
}

void DrawText::DrawUnderlines(DrawState& st, int32_t i, core::Point start, UnderlinesTextMode mode,
                              VAlign vAlign) {
  if (mode == UnderlinesTextMode::ulmNone) return;
  platform::graphics::Canvas& c = *st.C;
  const long double f = st.Printer ? st.PpiY * printScale_ / 96 : scaleY_;
  // o pulls a rule back from the next line's start. On screen with Fh 15, spacing 2 and scale 1, p
  // is 17 and o is 1, so the rule lies 16 below the top of its line.
  const int32_t o = st.Printer ? DrawingRound(lineSpacing_ * st.PpiY * printScale_ / 96)
                               : DrawingRound((lineSpacing_ - scaleY_) * scaleY_);
  const int32_t p = st.Fh + DrawingRound(lineSpacing_ * f);
  const int32_t T0 = scaledRect_.Top, B = scaledRect_.Bottom;
  const auto rule = [&](int32_t yy) { c.Line(start.X, yy, start.X + st.LineLength, yy); };
  if (i < 0) {  // no lines: rule the whole box
    // The distance p is a divisor below and must be positive; strongly negative spacing can bring
    // it to zero or less.
    if (mode != UnderlinesTextMode::ulmUnderlinesAll || p <= 0) return;
    const int32_t h = B - T0;
    for (int32_t j = 1; j <= h / p + 1; ++j)
      if (T0 + j * p - o < B) rule(T0 + j * p - o);
    return;
  }
  // A line of nothing but blanks counts as empty and gets no rule when only text is underlined.
  const bool blank = core::Trim(text_[static_cast<size_t>(i)].Text).empty();
  const int32_t under = start.Y + p - o;
  if ((mode != UnderlinesTextMode::ulmUnderlinesText || !blank) && under > T0 && under <= B)
    rule(under);
  if (mode != UnderlinesTextMode::ulmUnderlinesAll || p <= 0) return;
  // Continues the ruling upwards from the first line. At j = 0 the rule lies where a line before
  // it would have had its own.
  if (i == 0 && vAlign != VAlign::vaTop) {
    for (int32_t j = 0; j <= (start.Y - T0) / p; ++j)
      if (start.Y - (j * p + o) > T0) rule(start.Y - (j * p + o));
  }
  // Starts at 2 because the rule at distance 1 is the last line's own, drawn above.
  if (i + 1 == static_cast<int32_t>(text_.size()) && vAlign != VAlign::vaBottom) {
    for (int32_t j = 2; j <= (B - start.Y) / p; ++j)
      if (start.Y + j * p - o <= B) rule(start.Y + j * p - o);
  }
}

}  // namespace qv::report::text
