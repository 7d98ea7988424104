// Memo text written straight as PDF text: the memo's wrapped lines, each placed by the
// alignments, gaps and paragraph indent, justified block lines with word-spacing
// adjustments, simulated styles, and underline and strike-out of the font.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/stream.h"
#include "platform/graphics/color.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/graphics/vector_canvas.h"
#include "reports/model/views/fills_frames.h"
#include "reports/model/views/highlights.h"
#include "reports/model/views/memo_view.h"
#include "reports/objects/list_control_view.h"
#include "reports/text/draw_text.h"

namespace qv::report {

namespace {

std::string MemoNumber(int decimals, long double v) {
  return core::U8(FormatPDFNumber(decimals, v));
}

// The layout object stays locked while the lines are written.
class MemoTextLock {
 public:
  // The lock is taken on construction and given back in the destructor, so every way out of the
  // enclosing block, an exception included, unlocks the layout object.
  explicit MemoTextLock(text::DrawText& dt) : dt_(dt) { dt_.Lock(); }
  ~MemoTextLock() { dt_.Unlock(); }
  // Copying is deleted because a copy would call Unlock a second time for one Lock.
  MemoTextLock(const MemoTextLock&) = delete;
  MemoTextLock& operator=(const MemoTextLock&) = delete;

 private:
  text::DrawText& dt_;
};

// The system colours of a selected line's background and text.
constexpr uint32_t kHighlightColor = 0xFF00000D, kHighlightTextColor = 0xFF00000E;

// While the text is written, the font and colour of the memo's active highlight replace
// its own; both come back afterwards, so exporting leaves the page unchanged.
class ActiveHighlightFont {
 public:
  // The first active highlight decides alone: if it does not apply a font, the search ends there
  // and later active ones are not looked at. The font is assigned in place, so a reference to
  // memo.Font() reads the highlight's font while this object lives.
  explicit ActiveHighlightFont(CustomMemoView& memo) : memo_(memo) {
    HighlightCollection& list = memo.Highlights();
    for (int32_t i = 0; i < list.Count(); ++i) {
      Highlight* h = list.GetItem(i);
      if (!h || !h->Active) continue;
      if (!h->ApplyFont) return;
      savedFont_.Assign(memo.Font());
      savedColor_ = memo.Color();
      memo.Font().Assign(h->Font());
      if (h->Color() != platform::graphics::kColorNone) memo.SetColor(h->Color());
      applied_ = true;
      return;
    }
  }
  ~ActiveHighlightFont() {
    // Without an applied highlight the saved members hold only their defaults, and putting those
    // back would overwrite the memo's own font and colour.
    if (!applied_) return;
    memo_.Font().Assign(savedFont_);
    memo_.SetColor(savedColor_);
  }
  ActiveHighlightFont(const ActiveHighlightFont&) = delete;
  ActiveHighlightFont& operator=(const ActiveHighlightFont&) = delete;

 private:
  CustomMemoView& memo_;
  platform::fonts::Font savedFont_;
  uint32_t savedColor_ = 0;
  bool applied_ = false;
};

// "re" takes the lower left corner, a width and a height, and y grows upwards in PDF, hence Top
// minus Bottom. Further clips can only narrow this one, so callers write "q" before it and "Q"
// once the clipped content is done.
void WriteMemoClip(core::Stream& out, const PDFRectF& clip) {
  WriteAnsiLn(out, MemoNumber(3, clip.Left) + ' ' + MemoNumber(3, clip.Bottom) + ' ' +
                       MemoNumber(3, clip.Right - clip.Left) + ' ' +
                       MemoNumber(3, clip.Top - clip.Bottom) + " re");
  WriteAnsiLn(out, "W");
  // "W" takes effect only with the operator that ends the path; "n" ends it without painting the
  // rectangle.
  WriteAnsiLn(out, "n");
}

// Underline and strike-out of the font over a text of `width` points from (x, y).
void WriteFontRules(core::Stream& out, const PDFObjectsHelper& poh,
                    const platform::fonts::Font& font, long double x, long double y,
                    long double width) {
  const bool underline = font.Style().Has(platform::fonts::FontStyle::Underline);
  const bool strike = font.Style().Has(platform::fonts::FontStyle::StrikeOut);
  if (!underline && !strike) return;
  const long double fontSize = font.Size();
  // Dash, stroke colour and line width are graphics state that carries over from whatever was
  // drawn before, so each is set again here.
  WriteAnsiLn(out, "[] 0 d");
  WriteAnsiLn(out, poh.Color2Stroke(font.Color()));
  auto rule = [&](long double at, long double lineWidth) {
    WriteAnsiLn(out, MemoNumber(2, lineWidth) + " w");
    WriteAnsiLn(out, MemoNumber(2, x) + ' ' + MemoNumber(2, at) + " m");
    WriteAnsiLn(out, MemoNumber(2, x + width) + ' ' + MemoNumber(2, at) + " l");
    WriteAnsiLn(out, "S");
  };
  // Both rules are measured from the baseline y. A 10-point font gets its underline 1.2 points
  // below, 0.8 thick, and its strike-out 2.8 points above, about 0.57 thick.
  if (underline) rule(y - 0.12L * fontSize, 0.08L * fontSize);
  if (strike) rule(y + 0.28L * fontSize, 0.0565690849950502L * fontSize);
}

// The word-spacing adjustment that stretches the glyphs to `points` wide.
std::string AdjustedGlyphs(const RemapedString& rs, long double fontSize, long double points) {
  const std::vector<uint16_t> glyphs(rs.Data.begin(), rs.Data.end());
  // Widths are in thousandths of the font size, and TJ subtracts its numbers, so a negative result
  // widens the spaces. Glyphs 5000 wide at 10 points, to fill 60 points with two spaces: (5000 -
  // 6000) / 2 = -500, which adds 5 points at each space. Callers must make sure that SpacesCount
  // is not 0.
  const long double perSpace =
      (rs.SingleWidth() - points * 1000 / (fontSize > 0 ? fontSize : 1)) / rs.SpacesCount;
  return "[" + SpacedGlyphsTJ(glyphs, double(perSpace)) + "] TJ";
}

}  // namespace

long double PDFExport::ExportMemoText(CustomMemoView& memo, bool formMode, int32_t selected) {
  // An editable memo becomes a text field whose appearance carries the text; the page keeps
  // its fill and frame around an empty clipped group.
  const bool field = !formMode && IsInteractiveField(memo);
  if (field) ExportTextField(memo, false);
  core::Stream& out = *outStream_;
  if (memo.ReducedAngle() != 0 || std::min(memo.GapX(), memo.GapY()) < 0) {
    // Rotated text and negative gaps are written from the memo's recorded text outputs.
    if (formMode) {
      StartBBoxMode(0.75L * memo.Height());
      WriteAnsiLn(out, "/Tx BMC");
      ExportVectorText(memo, true);
      WriteAnsiLn(out, "EMC");
      EndBBoxMode();
    } else {
      // Later content paints over earlier content, so the fill comes first and the frame last.
      ExportFill(memo);
      ExportVectorText(memo, false);
      ExportFrame(memo.GetFrame(), GetObjectRect(memo));
    }
    return 0;
  }
  if (formMode) {
    WriteAnsiLn(out, "/Tx BMC");
  } else {
    ExportFill(memo);
    WriteAnsiLn(out, "q");
    WriteMemoClip(out, GetClipRect(memo, false));
  }
  const Frame& frame = memo.GetFrame();
  // A drop shadow takes its width from the right and bottom of the memo, so text is aligned in
  // what remains.
  const long double shadow = frame.DropShadow() ? frame.ShadowWidth() : 0;
  const long double usableW = memo.Width() - shadow, usableH = memo.Height() - shadow;

  text::DrawText& dt = memo.GetDrawTextObject();
  // The lock has to come before the layout call and the highlight before the font is read.
  // Destruction runs in reverse: the memo gets its own font back first, then the layout object is
  // unlocked.
  MemoTextLock lock(dt);
  ActiveHighlightFont highlight(memo);
  memo.LayOutForExport(dt);
  const long double lh = dt.LineHeight(), ls = memo.LineSpacing();
  const std::vector<text::LaidOutLine> lines = dt.Text();
  const platform::fonts::Font& font = memo.Font();
  const long double fontSize = font.Size();

  if (memo.Underlines() && lh > 0) {
    WriteAnsiLn(out, "[] 0 d");
    WriteAnsiLn(out, poh_.Color2Stroke(frame.Color()));
    WriteAnsiLn(out, MemoNumber(2, 0.75L * frame.Width()) + " w");
    // One rule for each whole line height that fits: a height of 100 with lines of 18 gives 5. The
    // cap bounds the output when the line height is tiny, and the test of lh above keeps the
    // division from meeting zero.
    const long double count = std::min<long double>(std::trunc(memo.Height() / lh), 10000);
    for (long double i = 1; i <= count; ++i) {
      const long double y = Y(memo.AbsTop() + memo.GapY() + 1 + i * lh - ls);
      WriteAnsiLn(out, stLeft_ + ' ' + MemoNumber(2, y) + " m");
      WriteAnsiLn(out, stRight_ + ' ' + MemoNumber(2, y) + " l");
      WriteAnsiLn(out, "S");
    }
  }

  long double firstLineOffset = 0;
  if (!lines.empty() && !field) {
    PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
    const long double cs = 0.75L * memo.CharSpacing();
    // Character spacing is text state that outlasts a text object, so setting it once before the
    // loop reaches each line's BT.
    if (cs != 0) WriteAnsiLn(out, MemoNumber(2, cs) + " Tc");
    const bool wrapped = lines.size() > 1;
    const size_t n = lines.size();
    for (size_t j = 0; j < n; ++j) {
      const text::LaidOutLine& line = lines[j];
      // An empty line writes nothing, but its index still counts in the vertical position, so
      // blank lines keep their height.
      if (line.Text.empty()) continue;
      // Bit 1 of the flags marks the start of a paragraph and is consulted only when there are
      // several lines; a single line always takes the indent.
      const bool firstOfParagraph = wrapped ? (line.Flags & 1) != 0 : j == 0;
      const long double indent = firstOfParagraph ? memo.ParagraphGap() : 0;
      const HAlign align = memo.GetHAlign();
      const long double k = align == HAlign::haRight ? cs : align == HAlign::haCenter ? cs / 2 : 0;
      RemapedString rs = pdfFont.SoftRemapString(line.Text, memo.RTLReading(), false);
      // Thousandths of the font size become layout units: dividing by 1000 gives points, and by
      // 0.75 again gives units, together 750. A width of 6000 at 10 points is 60 points, or 80
      // units.
      const long double tw = fontSize * rs.SingleWidth() / 750;
      const long double aw = usableW - 2 * memo.GapX() - indent;
      // AdjustedGlyphs divides by the count of spaces, so a line without one is never justified.
      const bool hasSpace = rs.SpacesCount > 0 && rs.Data.size() > 1;
      // Block lines are stretched unless bit 2 exempts them. With word wrap, a line of any
      // alignment whose glyphs come out wider than the room is squeezed into it by narrowing its
      // spaces.
      const bool justify = hasSpace && ((align == HAlign::haBlock && (line.Flags & 2) == 0) ||
                                        (tw > aw && memo.WordWrap()));
      const long double lw = justify ? aw : tw;
      // In form mode the origin is the field's own box, so the memo's place on the page is left
      // out.
      const long double b = formMode ? indent + 2 : memo.AbsLeft() + memo.GapX() + indent;
      long double x = b;
      switch (align) {
        case HAlign::haRight:
          x = b + aw - lw;
          break;
        case HAlign::haCenter:
          x = b + (aw - lw) / 2;
          break;
        case HAlign::haBlock:
          // A justified line fills the width and stays at b; this moves the unstretched ones to
          // the right edge for right-to-left reading.
          if (memo.RTLReading()) x = b + aw - lw;
          break;
        default:
          break;
      }
      x -= k * (static_cast<long double>(line.Text.size()) - 1);
      const long double c = usableH - 2 * memo.GapY();
      const long double d =
          (formMode ? memo.GapY() : memo.AbsTop() + memo.GapY()) - 0.1L * fontSize;
      // Baseline for top alignment. With d = 0, lines of 20 and a spacing of 2, two lines sit at
      // 18 and 38. In a usable height c of 100, centring adds (100 - 40) / 2 = 30, giving 48 and
      // 68, and bottom alignment gives 78 and 98.
      long double y = d + (static_cast<long double>(j) + 1) * lh - ls;
      if (memo.GetVAlign() == VAlign::vaCenter) y += (c - static_cast<long double>(n) * lh) / 2;
      if (memo.GetVAlign() == VAlign::vaBottom)
        y = d + c - ls - (static_cast<long double>(n) - static_cast<long double>(j) - 1) * lh;
      if (j == 0) firstLineOffset = y - lh;
      const long double px = formMode ? 0.75L * x : X(x);
      // Flips y for PDF's upward axis: in a usable height of 100, y = 18 becomes 0.75 * 82 = 61.5
      // points above the bottom. On the page, X and Y do the conversion.
      const long double py = formMode ? 0.75L * (usableH - y) : Y(y);
      const bool isSelected = selected >= 0 && static_cast<size_t>(selected) == j;
      if (isSelected) {
        // The bar is written before BT, because a path may not be built inside a text object and
        // the glyphs must paint over it. "q" and "Q" keep its fill colour from reaching what
        // follows.
        WriteAnsiLn(out, "q");
        WriteAnsiLn(out, poh_.Color2Fill(kHighlightColor));
        WriteAnsiLn(out, MemoNumber(3, px) + ' ' + MemoNumber(3, py - 0.2L * fontSize) + ' ' +
                             MemoNumber(3, 0.75L * memo.Width()) + ' ' + MemoNumber(3, 0.75L * lh) +
                             " re");
        WriteAnsiLn(out, "f");
        WriteAnsiLn(out, "Q");
      }

      WriteAnsiLn(out, "BT");
      WriteAnsiLn(out, pdfFont.FName + ' ' + MemoNumber(3, fontSize) + " Tf");
      WriteAnsiLn(out, "[] 0 d");
      WriteAnsiLn(out, poh_.Color2Fill(isSelected ? kHighlightTextColor : font.Color()));
      if (k != 0) WriteAnsiLn(out, MemoNumber(3, k) + " Tc");
      WriteAnsiLn(out, MemoNumber(2, px) + ' ' + MemoNumber(2, py) + " Td");
      // Tm replaces the text matrix instead of adding to it, so the position set by Td has to be
      // given again.
      if (IsItalicSimulated(font))
        WriteAnsiLn(out, ItalicSimulation() + MemoNumber(3, px) + ' ' + MemoNumber(3, py) + " Tm");
      if (IsBoldSimulated(font)) WriteAnsi(out, BoldSimulation(poh_, font) + "\r\n");
      if (justify) {
        WriteAnsiLn(out, AdjustedGlyphs(rs, fontSize, 0.75L * aw));
      } else {
        const std::vector<uint16_t> glyphs(rs.Data.begin(), rs.Data.end());
        WriteAnsiLn(out, HexGlyphString(glyphs) + " Tj");
      }
      WriteAnsiLn(out, "ET");
      // Follows ET, since the rules are paths. A justified line is ruled over the full width it
      // was stretched to.
      WriteFontRules(out, poh_, font, px, py, 0.75L * lw);
    }
  }
  if (formMode) {
    WriteAnsiLn(out, "EMC");
  } else {
    // Ends the clip first, so that the frame is not cut by it.
    WriteAnsiLn(out, "Q");
    ExportFrame(frame, GetObjectRect(memo));
  }
  return firstLineOffset;
}

void PDFExport::ExportListControl(CustomListControlView& view, bool formMode) {
  MemoView memo(nullptr);
  view.FillMemo(memo);
  int32_t selected = -1;
  if (auto* list = dynamic_cast<ListBoxView*>(&view); list && list->ItemIndex() >= 0)
    selected = list->ItemIndex() - list->TopLineIndex();
  ExportMemoText(memo, formMode, selected);
}

void PDFExport::ExportVectorText(CustomMemoView& memo, bool formMode) {
  // On the page an interactive field's own appearance carries its text.
  if (!formMode && IsInteractiveField(memo)) return;
  const std::unique_ptr<graphics::VectorCanvas> vc = memo.GetVectorCanvas();
  for (int32_t i = 0; i < vc->Count(); ++i)
    if (graphics::IsVectorExtTextOut(&vc->Items(i))) ExportTextRun(memo, vc->Items(i), formMode);
}

void PDFExport::ExportTextRun(CustomMemoView& memo, const graphics::Vector_ExtTextOut& run,
                              bool formMode) {
  if (run.Str().empty()) return;
  core::Stream& out = *outStream_;
  WriteAnsiLn(out, "%--Vector Begin");
  WriteAnsiLn(out, "q");
  // The clip is given in unrotated page coordinates, so it must be written before the rotation
  // below.
  if ((run.Options() & 4) != 0 && !formMode) WriteMemoClip(out, GetClipRect(memo, false));
  const platform::fonts::Font& font = memo.Font();
  const long double fontSize = font.Size();
  const long double theta = memo.ReducedAngle() * std::numbers::pi_v<long double> / 180;
  const long double baseX = formMode ? 0 : memo.AbsLeft(), baseY = formMode ? 0 : memo.AbsTop();
  // Moves from the run's recorded point to the baseline, 1.2 font sizes along the direction that
  // is down for the turned text: at 10 points, 12 units down at 0 degrees and 12 units to the
  // right at 90.
  ExportPointF start{X(baseX + run.X() + 1.2L * fontSize * std::sin(theta)),
                     Y(baseY + run.Y() + 1.2L * fontSize * std::cos(theta))};
  if (theta != 0) {
    Rotation2D rotation;
    // The run turns about its own recorded point. After "cm", coordinates are read in the rotated
    // system, so the start is converted with the same rotation.
    rotation.Init(theta, {X(baseX + run.X()), Y(baseY + run.Y())}, 3);
    WriteAnsiLn(out, core::U8(rotation.Matrix()) + " cm");
    start = rotation.Turn(start);
  }
  PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  WriteAnsiLn(out, "BT");
  WriteAnsiLn(out, pdfFont.FName + ' ' + MemoNumber(3, fontSize) + " Tf");
  WriteAnsiLn(out, "[] 0 d");
  WriteAnsiLn(out, poh_.Color2Fill(font.Color()));
  WriteAnsiLn(out, MemoNumber(2, start.X) + ' ' + MemoNumber(2, start.Y) + " Td");
  if (IsItalicSimulated(font))
    WriteAnsiLn(out,
                ItalicSimulation() + MemoNumber(3, start.X) + ' ' + MemoNumber(3, start.Y) + " Tm");
  if (IsBoldSimulated(font)) WriteAnsi(out, BoldSimulation(poh_, font) + "\r\n");
  bool rtl = false;
  const String text =
      RecordedTextInReadingOrder(run.Str(), static_cast<uint32_t>(run.Options()), rtl);
  RemapedString rs = pdfFont.SoftRemapString(text, rtl, false);
  const long double length = 0.75L * static_cast<long double>(run.TextLength());
  // Without a space to adjust, or without a recorded length, the glyphs keep their natural widths.
  // Otherwise the spaces are adjusted until the run is as wide as recorded.
  if (rs.Data.size() < 2 || rs.SpacesCount == 0 || length <= 0) {
    const std::vector<uint16_t> glyphs(rs.Data.begin(), rs.Data.end());
    WriteAnsiLn(out, HexGlyphString(glyphs) + " Tj");
  } else {
    WriteAnsiLn(out, AdjustedGlyphs(rs, fontSize, length));
  }
  WriteAnsiLn(out, "ET");
  // Written before "Q", so the rules turn with the text.
  WriteFontRules(out, poh_, font, start.X, start.Y, length);
  WriteAnsiLn(out, "Q");
  WriteAnsiLn(out, "%--Vector End");
}

}  // namespace qv::report
