// The metafile canvas's text: each run the player places becomes one text object on its base
// line, in the document's composite font of the run's font, spaced by the run's advances,
// with its clip, opaque background, rotation, simulated styles and underline or strike-out.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "platform/fonts/font.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_metrics.h"
#include "platform/graphics/glyph_outlines.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "reports/export/pdf/pdf_fonts.h"

namespace qv::report {

namespace {

constexpr double kTextPi = 3.14159265358979323846264338327950288;

// The width of glyph i as the font recorded it (a combining glyph counts 0).
double SingleWidthAt(const RemapedString& rs, size_t i) {
  // The bounds test lets callers run over the glyph codes even when fewer widths were recorded; a
  // missing or negative width also counts 0.
  return i < rs.SingleCharWidth.size() && rs.SingleCharWidth[i] > 0 ? rs.SingleCharWidth[i] : 0;
}

std::vector<uint16_t> GlyphCodes(const RemapedString& rs) {
  return std::vector<uint16_t>(rs.Data.begin(), rs.Data.end());
}

}  // namespace

// Only the two totals are compared, so the advances need not match the glyphs in number. Widths
// 500 and 600 against advances 480 and 580 give (1100 - 1060) / 2 = 20 for each glyph; a positive
// TJ number pulls what follows back, so the run tightens by 40 thousandths in all.
std::string JustifiedGlyphsTJ(const RemapedString& rs) {
  const std::vector<uint16_t> glyphs = GlyphCodes(rs);
  // Leaves before the division by the number of glyphs.
  if (glyphs.empty()) return HexGlyphString(glyphs);
  double single = 0, desired = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) single += SingleWidthAt(rs, i);
  for (double d : rs.pdfDx) desired += d;
  const std::vector<double> adjustments(glyphs.size(), (single - desired) / double(glyphs.size()));
  return HexGlyphsWithAdjustments(glyphs, adjustments);
}

// Pairs glyph i with advance i, so it suits runs with one glyph to a character. A glyph of width
// 500 with advance 550 gets -50, which pushes the next one right; a glyph without an advance
// counts 0 and is pulled back by its whole width.
std::string KernedGlyphsTJ(const RemapedString& rs, bool even) {
  const std::vector<uint16_t> glyphs = GlyphCodes(rs);
  std::vector<double> adjustments(glyphs.size(), 0);
  for (size_t i = 0; i < glyphs.size(); ++i)
    adjustments[i] = SingleWidthAt(rs, i) - (i < rs.pdfDx.size() ? rs.pdfDx[i] : 0);
  if (even) EqualizeSpaceWidths(rs, adjustments);
  return HexGlyphsWithAdjustments(glyphs, adjustments);
}

std::string ShownRightToLeftGlyphsTJ(const RemapedString& rs) {
  const std::vector<uint16_t> glyphs = GlyphCodes(rs);
  double single = 0, desired = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) single += SingleWidthAt(rs, i);
  for (double d : rs.pdfDx) desired += d;
  // Past this point the run is narrower than its room, so the adjustments below are negative and
  // widen it.
  if (glyphs.empty() || single >= desired) return JustifiedGlyphsTJ(rs);
  const auto spaces = std::count(glyphs.begin(), glyphs.end(), uint16_t{3});
  // Widths of 1500 against advances of 1800 with two spaces give (1500 - 1800) / 2 = -150 at each
  // space.
  if (spaces > 0) return SpacedGlyphsTJ(glyphs, (single - desired) / double(spaces));
  // With no space to widen, the number stands before the string: the same -300 shifts the whole
  // run right, and its right end still meets the end of its room.
  return std::to_string(std::llround(single - desired)) + " " + HexGlyphString(glyphs);
}

// Writes in a fixed order: clip, background, turned frame, text object, then the lines. The later
// steps rely on the frame and on the base line's start worked out before them.
void EMFtoPDFCanvas::DrawTextRun(const platform::graphics::CanvasTextRun& run) {
  if (run.Text.empty() || !fonts_) return;
  namespace pf = platform::fonts;
  const long double k = UnitToPDF();
  // The em in canvas units (the run's size is in points at 96 per inch) and in points.
  const double em = run.Font.SizeInPoints * 96.0 / 72.0;
  // Where a canvas unit is 1/20 point, a run font of 150 points has an em of 200 units and is set
  // at 10 points.
  const long double size = em * k;
  pf::Font font;
  font.SetName(run.Font.Name);
  pf::FontStyles style;
  if (run.Font.Bold) style.Include(pf::FontStyle::Bold);
  if (run.Font.Italic) style.Include(pf::FontStyle::Italic);
  if (run.Font.Underline) style.Include(pf::FontStyle::Underline);
  if (run.Font.StrikeOut) style.Include(pf::FontStyle::StrikeOut);
  font.SetStyle(style);
  font.SetColor(run.Color & 0xFFFFFF);
  // The font is looked up by a whole size of at least 1, while the Tf operator below takes the
  // unrounded size.
  font.SetSize(std::max(1, int32_t(std::lround(double(size)))));
  pf::FontMetrics metrics;
  // These shares of the em stand in when the font gives no metrics or a height of zero.
  double ascent = 0.8 * em, descent = 0.2 * em;
  if (pf::GetFontMetrics(run.Font, metrics, 96) && metrics.Height() > 0)
    ascent = metrics.Ascent, descent = metrics.Descent;
  // The base line starts the cell's ascent below its top-left corner, across the rotation.
  const double theta = run.Rotation / 10.0 * kTextPi / 180;
  // Rotation is in tenths of a degree, counterclockwise. At 900 the sine is 1 and the cosine 0, so
  // the base line starts the ascent to the right of the origin instead of below it.
  const double sn = std::sin(theta), cs = std::cos(theta);
  const ExportPointF p = ToPDF(run.Origin.X + ascent * sn, run.Origin.Y + ascent * cs);
  double advance = 0;
  for (double a : run.Advances) advance += a;
  const long double w = advance * k, h = size;

  WriteSaveState();
  if (run.Options & platform::graphics::Canvas::kTextOutClipped) IntersectClipRect(run.ClipRect);
  // The "re" operator draws along the axes, so only a run turned by whole circles gets its
  // background. The rectangle starts at the bottom of the cell and grows upwards, as page
  // coordinates do.
  if (run.Opaque && run.Rotation % 3600 == 0 && advance > 0) {
    Line(poh_.Color2Fill(run.BackgroundColor & 0xFFFFFF));
    Line(Pt(run.Origin.X, run.Origin.Y + ascent + descent) + ' ' + Num(precision_, advance * kx_) +
         ' ' + Num(precision_, (ascent + descent) * ky_) + " re");
    Line("f");
  }
  // Text is set from the origin of its own frame: the base line's start, turned.
  ExportPointF at = p;
  if (run.Rotation % 3600 != 0) {
    Line(Num(5, cs) + ' ' + Num(5, sn) + ' ' + Num(5, -sn) + ' ' + Num(5, cs) + ' ' +
         Num(precision_, p.X) + ' ' + Num(precision_, p.Y) + " cm");
    // The matrix already moves the origin to the base line's start; keeping the page position here
    // would apply that move twice.
    at = {0, 0};
  }
  // Opens marked content and a saved state of its own; the same test after the text object closes
  // both, so the two must stay paired.
  if (poh_.IsBBoxReleative()) {
    Line("/Tx BMC");
    WriteSaveState();
  }
  PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  if (!textFamily_.empty() && !core::AsciiEqualsIgnoreCase(run.Font.Name, textFamily_))
    pdfFont.ForceEmbedded = true;
  Line("BT");
  Line(pdfFont.FName + ' ' + Num(3, size) + " Tf");
  Line(poh_.Color2Fill(run.Color & 0xFFFFFF));
  Line(Num(precision_, at.X) + ' ' + Num(precision_, at.Y) + " Td");

  bool rtl = false;
  const core::String text = RecordedTextInReadingOrder(run.Text, run.Options, rtl);
  struct ForceAnsiBack {
    PDFFont& Font;
    ~ForceAnsiBack() { Font.SetForceAnsi(false); }
  } back{pdfFont};
  // The font belongs to the document and serves other runs, so the setting holds for this one
  // remapping and the guard above clears it even if that throws.
  pdfFont.SetForceAnsi(isPDFA_ && checkBox_);
  // Glyph indices stay codes for the font; a right-to-left run is read as characters and
  // shaped again.
  const bool glyphs = !run.GlyphIndices.empty() && !rtl;
  RemapedString rs = pdfFont.SoftRemapString(glyphs ? run.GlyphIndices : text, rtl, glyphs);
  pdfFont.SetForceAnsi(false);

  // Tm replaces the position set by Td, so the slanted matrix has to carry it again.
  if (IsItalicSimulated(font)) Line(ItalicSimulation() + Num(3, at.X) + ' ' + Num(3, at.Y) + " Tm");
  if (IsBoldSimulated(font)) Line(BoldSimulation(poh_, font));
  // Advances in thousandths of the font size.
  const long double s1 = size >= 1 ? size : 1;
  // Replaces whatever the remapping left there. At 10 points, an advance of 120 units of 1/20
  // point is 6 points and becomes 600.
  rs.pdfDx.clear();
  for (double a : run.Advances) rs.pdfDx.push_back(double(a * k * 1000 / s1));
  const std::vector<uint16_t> codes = GlyphCodes(rs);
  // Without valid widths there is nothing to compare the advances with, so the font's own spacing
  // stands. Further down, ligatures and right-to-left shaping break the match of glyph i with
  // advance i, so those runs compare totals; the rest adjust glyph by glyph, evened out while the
  // size rounds to less than 21 points.
  if (rs.IsInvalidCharWidth) {
    Line(HexGlyphString(codes) + " Tj");
  } else if (pdfFont.IsVertical() && HasCJKCharacters(run.Text)) {
    // Vertical text: each CJK character upright one em below the one before, the others
    // along the base line.
    for (size_t i = 0; i < codes.size(); ++i) {
      const core::String one = i < run.Text.size() ? run.Text.substr(i, 1) : core::String();
      if (HasCJKCharacters(one)) {
        // Tm starts afresh for each character, so the moves do not add up. In the turned frame,
        // the second character at size 10 moves by "-10 -20", which is 20 along the run and 10
        // below the base line; its top points back along the run, so it fills the second em.
        Line("0 1 -1 0 " + Num(precision_, at.X) + ' ' + Num(precision_, at.Y) + " Tm");
        Line(Num(3, -size) + ' ' + Num(3, -static_cast<long double>(i + 1) * size) + " Td");
      } else {
        Line("1 0 0 1 " + Num(precision_, at.X) + ' ' + Num(precision_, at.Y) + " Tm");
        Line(Num(3, static_cast<long double>(i) * size) + " 0 Td");
      }
      Line(HexGlyphString(std::span<const uint16_t>(&codes[i], 1)) + " Tj");
    }
  } else if (rtl && (run.Options & platform::graphics::Canvas::kTextOutDisplayOrder)) {
    Line("[" + ShownRightToLeftGlyphsTJ(rs) + "] TJ");
  } else if (rtl || rs.IsHasLigatures)
    Line("[" + JustifiedGlyphsTJ(rs) + "] TJ");
  else
    Line("[" + KernedGlyphsTJ(rs, std::lround(double(size)) < 21) + "] TJ");
  Line("ET");
  if (poh_.IsBBoxReleative()) {
    Line("EMC");
    WriteRestoreState();
  }
  // Path operators may not stand inside a text object, so the lines follow ET. They start from the
  // same point in the same frame and thus turn with the text; at 10 points the underline lies 1.2
  // below the base line and is 0.8 thick.
  if (run.Font.Underline || run.Font.StrikeOut) {
    Line("[] 0 d");
    Line(poh_.Color2Stroke(run.Color & 0xFFFFFF));
    auto stroke = [&](long double y, long double width) {
      Line(Num(precision_, at.X) + ' ' + Num(precision_, y) + " m");
      Line(Num(precision_, at.X + w) + ' ' + Num(precision_, y) + " l");
      Line(Num(2, width) + " w");
      Line("S");
    };
    if (run.Font.Underline) stroke(at.Y - 0.12L * h, 0.08L * h);
    if (run.Font.StrikeOut) stroke(at.Y + 0.28L * h, 0.05656908499505021L * h);
  }
  WriteRestoreState();
}

// Remembers the last face by its address together with the answer, null included, so repeated
// calls for one face look it up once.
PDFFont* EMFtoPDFCanvas::GlyphTextFont(const platform::graphics::GlyphOutlineFace& face) {
  if (lastGlyphFace_ == &face) return lastGlyphFont_;
  lastGlyphFace_ = &face;
  // Set before the checks, so that each early return leaves null as the remembered answer.
  lastGlyphFont_ = nullptr;
  namespace pf = platform::fonts;
  core::String family;
  bool bold = false, italic = false;
  if (!fonts_ || face.File().empty() ||
      !pf::DescribeFace(face.File(), face.FaceIndex(), family, bold, italic))
    return nullptr;
  pf::Font font;
  font.SetName(family);
  pf::FontStyles style;
  if (bold) style.Include(pf::FontStyle::Bold);
  if (italic) style.Include(pf::FontStyle::Italic);
  font.SetStyle(style);
  // The family and style must lead back to this very face, whose glyph numbers these are.
  PDFFont& found = FindObjFont(poh_, *fonts_, font, partialEmbedding_);
  const pf::FontFace* own = found.Face();
  // The index counts as well as the file, since one font file can hold several faces.
  if (!own || own->File() != face.File() || own->Index() != face.FaceIndex()) return nullptr;
  lastGlyphFont_ = &GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  return lastGlyphFont_;
}

// Decides for the whole call: either every glyph can be set as text, or all of them go to the base
// canvas. The checks come before the first operator, so falling back leaves nothing half written.
void EMFtoPDFCanvas::DrawGlyphText(const platform::graphics::GlyphOutlineFace& face,
                                   std::span<const platform::graphics::CanvasGlyph> glyphs,
                                   const platform::graphics::AffineMatrix& glyphToUser,
                                   const platform::graphics::Paint& paint, bool bold,
                                   core::StringView text, std::span<const uint32_t> clusters) {
  namespace pg = platform::graphics;
  const size_t n = glyphs.size();
  const pg::AffineMatrix m = CurrentTransform().After(glyphToUser);
  bool plain = n > 0 && clusters.size() == n && !text.empty() && !pathOpen_ &&
               paint.Kind == pg::PaintKind::Solid;
  // Clusters that never step back, with the last one inside the text, keep every substring taken
  // below within range. The test of the last cluster is reached only with at least one glyph.
  for (size_t i = 1; plain && i < n; ++i) plain = clusters[i] >= clusters[i - 1];
  plain = plain && clusters[n - 1] < text.size();
  for (size_t i = 0; plain && i < n; ++i)
    plain = glyphs[i].Index <= 0xFFFF && std::isfinite(glyphs[i].X) && std::isfinite(glyphs[i].Y);
  for (double v : {m.M11, m.M12, m.M21, m.M22, m.Dx, m.Dy})
    plain = plain && std::isfinite(v) && std::fabs(v) <= 1e9;
  PDFFont* font = plain ? GlyphTextFont(face) : nullptr;
  if (!font) {
    Canvas::DrawGlyphText(face, glyphs, glyphToUser, paint, bold, text, clusters);
    return;
  }
  if ((paint.Argb >> 24) == 0) return;
  // Each cluster's characters go to its first glyph (the text before the first cluster
  // too); its other glyphs show none.
  std::vector<uint16_t> codes(n);
  // For the text "abc" and clusters 0, 0, 2 the glyphs show "ab", nothing and "c".
  std::vector<core::String> shown(n);
  for (size_t g = 0; g < n; ++g) {
    codes[g] = static_cast<uint16_t>(glyphs[g].Index);
    if (g > 0 && clusters[g] == clusters[g - 1]) continue;
    size_t next = g + 1;
    while (next < n && clusters[next] == clusters[g]) ++next;
    const size_t from = g == 0 ? 0 : clusters[g];
    const size_t to = next < n ? clusters[next] : text.size();
    shown[g] = core::String(text.substr(from, to - from));
  }
  const RemapedString rs = font->RemapGlyphs(codes, shown);
  font->ForceEmbedded = true;
  if (rs.Data.size() != n) return;
  // Text space, one unit an em with y upwards, to the glyph space (y downwards), through the
  // canvas into the page.
  const long double a = kx_ * m.M11, b = -ky_ * m.M12, c = -kx_ * m.M21, d = ky_ * m.M22;
  const ExportPointF origin = ToPDF(m.Dx, m.Dy);
  // The square root of the determinant is the mean scale of the matrix: the em in points, even
  // when it is turned or stretched.
  const long double em = std::sqrt(std::fabs(a * d - b * c));
  WriteSaveState();
  WriteFillPaint(paint);
  if (bold) {
    const uint32_t argb = paint.Argb;
    // The colour helper takes red in the lowest byte, so red and blue change places: 0xFF102030
    // becomes 0x302010.
    Line(poh_.Color2Stroke(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16)));
    Line("2 Tr");
    // Line width is not scaled by the text matrix, so it is given in points: 0.25 for an em of 10.
    Line(Num(3, em / 40) + " w");
  }
  Line("BT");
  // The font size is 1 because the text matrix carries the whole scale; glyph positions can then
  // be written in ems.
  Line(font->FName + " 1 Tf");
  Line(Num(6, a) + ' ' + Num(6, b) + ' ' + Num(6, c) + ' ' + Num(6, d) + ' ' +
       Num(precision_ + 2, origin.X) + ' ' + Num(precision_ + 2, origin.Y) + " Tm");
  // One TJ per stretch of glyphs on one base line: the gap between a glyph's advance and
  // the next glyph's origin becomes an adjustment, in thousandths of an em.
  double lineX = 0, lineY = 0;
  for (size_t g = 0; g < n;) {
    size_t end = g + 1;
    while (end < n && glyphs[end].Y == glyphs[g].Y) ++end;
    // Td counts from the start of the previous line, not from where its last glyph ended, hence
    // the differences to lineX and lineY. A stretch that starts at 0, 0 needs none.
    if (glyphs[g].X != lineX || glyphs[g].Y != lineY)
      Line(Num(6, glyphs[g].X - lineX) + ' ' + Num(6, lineY - glyphs[g].Y) + " Td");
    lineX = glyphs[g].X;
    lineY = glyphs[g].Y;
    std::vector<double> adjustments(end - g, 0);
    for (size_t k = g; k + 1 < end; ++k) {
      const double width = k < rs.SingleCharWidth.size() ? rs.SingleCharWidth[k] : 0;
      // A glyph at 0 with width 500 and the next at 0.45 give (0 + 0.5 - 0.45) * 1000 = 50,
      // drawing them closer. The last glyph of a stretch keeps 0, as the next stretch is placed by
      // its own Td.
      adjustments[k - g] = (glyphs[k].X + width / 1000 - glyphs[k + 1].X) * 1000;
    }
    Line("[" +
         HexGlyphsWithAdjustments(std::span<const uint16_t>(codes.data() + g, end - g),
                                  adjustments) +
         "] TJ");
    g = end;
  }
  Line("ET");
  WriteRestoreState();
}

// Gathers the canvas's current font, colours, rotation and background mode into a run, so plain
// text takes the same path as the player's.
void EMFtoPDFCanvas::TextOut(int32_t x, int32_t y, core::StringView text) {
  platform::graphics::CanvasTextRun run;
  run.Text = core::String(text);
  run.Origin = {float(x), float(y)};
  run.Font = font_;
  run.Color = fontColor_;
  run.Rotation = textRotation_;
  run.Opaque = bkMode_ == platform::graphics::BackgroundMode::Opaque;
  run.BackgroundColor = bkColor_;
  std::vector<int32_t> advances(text.size());
  GetCharAdvances(text, advances);
  run.Advances.assign(advances.begin(), advances.end());
  DrawTextRun(run);
}

core::Size EMFtoPDFCanvas::TextExtent(core::StringView text) {
  platform::fonts::FontMetrics metrics;
  // Measured at 96 per inch, the canvas's own resolution, so the result is in canvas units.
  // Without metrics the height is 0, while the width is still measured.
  const int32_t height = platform::fonts::GetFontMetrics(font_, metrics, 96) ? metrics.Height() : 0;
  return {platform::fonts::TextWidth(font_, text, 96), height};
}

}  // namespace qv::report
