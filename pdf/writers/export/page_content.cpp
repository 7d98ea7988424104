// The page content builder of the export writer.
#include "pdf/writers/export/page_content.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/export_images.h"
#include "pdf/writers/export/value_format.h"
#include "platform/graphics/color.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/region.h"
#include "platform/text/character_classes.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace {

// The right-to-left characters of the export writer's reordering, as inclusive ranges.
constexpr char16_t kRightToLeftRanges[][2] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05D0, 0x05EA}, {0x05F0, 0x05F4},
    {0x061B, 0x061B}, {0x061F, 0x061F}, {0x0621, 0x063A}, {0x0640, 0x064A}, {0x066D, 0x066F},
    {0x0671, 0x06D5}, {0x06DD, 0x06DD}, {0x06E5, 0x06E6}, {0x06FA, 0x06FE}, {0x0700, 0x070D},
    {0x0710, 0x0710}, {0x0712, 0x072C}, {0x0780, 0x07A5}, {0x07B1, 0x07B1}, {0x200F, 0x200F},
    {0xFB1D, 0xFB1D}, {0xFB1F, 0xFB28}, {0xFB2A, 0xFB36}, {0xFB38, 0xFB3C}, {0xFB3E, 0xFB3E},
    {0xFB40, 0xFB41}, {0xFB43, 0xFB44}, {0xFB46, 0xFBB1}, {0xFBD3, 0xFD3D}, {0xFD50, 0xFD8F},
    {0xFD92, 0xFDC7}, {0xFDF0, 0xFDFC}, {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}};

// Blanks and punctuation extend a right-to-left run.
bool IsBlankOrPunctuation(char16_t c) {
  using platform::text::UnicodeCategory;
  if (platform::text::IsSpaceChar(c)) return true;
  switch (platform::text::GetUnicodeCategory(c)) {
    case UnicodeCategory::ConnectorPunctuation:
    case UnicodeCategory::DashPunctuation:
    case UnicodeCategory::OpenPunctuation:
    case UnicodeCategory::ClosePunctuation:
    case UnicodeCategory::InitialPunctuation:
    case UnicodeCategory::FinalPunctuation:
    case UnicodeCategory::OtherPunctuation:
      return true;
    // Digits, symbols and letters end a right-to-left run.
    default:
      return false;
  }
}

// Characters that may not begin a line in East Asian text; they stay with the character
// before them.
bool IsFarEastLineBreakCharacter(char16_t c) {
  static constexpr char16_t kChars[] = {
      0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x30FB, 0x3009,
      0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0xFF09, 0xFF3D, 0xFF5D, 0x309B, 0x309C,
      0x30FC, 0x2019, 0x201D, 0xFF64, 0xFF61, 0x3005, 0x30FD, 0x30FE, 0x309D, 0x309E};
  return std::find(std::begin(kChars), std::end(kChars), c) != std::end(kChars);
}

// Tells whether the character takes two bytes in the font's code page. ASCII and single-byte code
// pages are answered first, without running the encoder.
bool IsDoubleByteCharacter(char16_t c, int32_t codePage) {
  if (c < 0x80 || platform::text::IsSingleByteCodePage(codePage)) return false;
  const auto& enc = platform::text::Encoding::GetEncoding(static_cast<uint32_t>(codePage));
  return enc.GetBytes(core::StringView(&c, 1)).size() == 2;
}

// Characters that take the extra word spacing in WriteTextPiece: blanks, line ends, and East Asian
// characters, since such text has no blanks between words.
bool IsBreakCharacter(char16_t c, int32_t codePage) {
  return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || IsFarEastLineBreakCharacter(c) ||
         IsDoubleByteCharacter(c, codePage);
}

void AppendNumbers(std::string& s, std::initializer_list<double> values) {
  for (double v : values) {
    PSPDFAppendFloat(s, v);
    s += ' ';
  }
}

}  // namespace

// BiDi.

bool PDFBiDiHelper::IsBiDiCharacter(char16_t c) {
  // The ranges include both ends; a single character is listed as a range with equal ends.
  for (const auto& r : kRightToLeftRanges)
    if (c >= r[0] && c <= r[1]) return true;
  return false;
}

// Both positions are inclusive, hence the + 1 for the end iterator; last must lie inside the text.
void PDFBiDiHelper::ReverseString(core::String& text, size_t first, size_t last) {
  std::reverse(text.begin() + static_cast<std::ptrdiff_t>(first),
               text.begin() + static_cast<std::ptrdiff_t>(last) + 1);
}

// Turns logical order into the left-to-right order in which the glyphs are written. A run starts
// at a right-to-left character and takes in following ones with the blanks and punctuation among
// them. With capitals standing for Hebrew letters, "AB CD" becomes "DC BA", which puts both the
// words and their letters in place.
void PDFBiDiHelper::CheckString(core::String& text) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsBiDiCharacter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < text.size() && (IsBiDiCharacter(text[end]) || IsBlankOrPunctuation(text[end])))
      ++end;
    // A run of one character needs no reversal. Scanning resumes after the run, so reversed text
    // is not looked at again.
    if (end - i >= 2) ReverseString(text, i, end - 1);
    i = end;
  }
}

// The content.

namespace {

constexpr PDFOperatorStyle kExportOperatorStyle{PDFNumberStyle::Fixed, 4, "\r\n", " ", false};

}  // namespace

PSPDFPageContent::PSPDFPageContent(PSPDFPage& parent)
    : PDFOperatorWriter(kExportOperatorStyle), parent_(parent) {}
PSPDFPageContent::~PSPDFPageContent() = default;

// Empty content is reported as no stream at all.
PSPDFStreamType PSPDFPageContent::GetStreamType() const {
  return content_.empty() ? PSPDFStreamType::pstNone : PSPDFStreamType::pstText;
}

void PSPDFPageContent::WriteStreamContent(PSPDFWriter& writer) {
  writer.WriteBytes(content_.data(), content_.size());
}

void PSPDFPageContent::WriteCommand(std::string_view command) {
  WriteOperator(command);
}

// The page size in the scaled units callers draw in: a page 800 high at a scale factor of 2 is 400
// units high. The vertical flips below use this height, so they follow the scale.
double PSPDFPageContent::PageWidth() const {
  return parent_.PageWidth() / scaleFactor_;
}
double PSPDFPageContent::PageHeight() const {
  return parent_.PageHeight() / scaleFactor_;
}

PSPDFPatternList& PSPDFPageContent::PatternList() const {
  return parent_.PageResources().Patterns();
}

// The transform operator multiplies what is already in force, so just the ratio to the old factor
// is written: going from 2 to 3 writes 1.5. The negated test also turns away NaN, along with zero
// and negative factors.
void PSPDFPageContent::SetScaleFactor(float s) {
  if (!(s > 0) || s == scaleFactor_) return;
  double k = static_cast<double>(s) / scaleFactor_;
  ModifyWorldTransform(k, 0, 0, k, 0, 0);
  scaleFactor_ = s;
}

// Callers measure y downward from the top of the page, PDF upward from the bottom, so y is
// subtracted from the page height here and in the other path methods. Coordinates passed in must
// not be flipped beforehand.
void PSPDFPageContent::MoveTo(double x, double y) {
  WriteMoveTo(x, PageHeight() - y);
}

void PSPDFPageContent::LineTo(double x, double y) {
  WriteLineTo(x, PageHeight() - y);
}

void PSPDFPageContent::Bezier(const core::Point& p1, const core::Point& p2, const core::Point& p3) {
  WriteCurveTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
}

void PSPDFPageContent::WriteCurveTo(double x1, double y1, double x2, double y2, double x3,
                                    double y3) {
  const double h = PageHeight();
  PDFOperatorWriter::WriteCurveTo({x1, h - y1}, {x2, h - y2}, {x3, h - y3});
}

// PDF rectangles start at their lower left corner, so the bottom edge gives y. On a page 800 high,
// left 10, top 20, right 110, bottom 70 is written as 10 730 100 50. The sizes are subtracted as
// double, outside the rectangle's own coordinate type.
void PSPDFPageContent::WriteRectangle(const core::Rect& r) {
  PDFOperatorWriter::WriteRectangle(r.Left, PageHeight() - r.Bottom,
                                    static_cast<double>(r.Right) - r.Left,
                                    static_cast<double>(r.Bottom) - r.Top);
}

// highIndex is the index of the last point, not a count, and is cut to the points given. The path
// is left open and unpainted for the caller to finish.
void PSPDFPageContent::WritePoints(std::span<const core::Point> points, int32_t highIndex) {
  if (highIndex < 0 || points.empty()) return;
  int32_t last = std::min<int32_t>(highIndex, static_cast<int32_t>(points.size()) - 1);
  MoveTo(points[0]);
  for (int32_t i = 1; i <= last; ++i) LineTo(points[static_cast<size_t>(i)]);
}

void PSPDFPageContent::WriteEllipse(const core::Rect& r) {
  WriteEllipse(r.Left, r.Top, r.Width(), r.Height());
}

// Four Bézier quarters, from the leftmost point over the top and back. The usual control distance
// for a quarter circle is about 0.55 of the radius; measured from the box edge that is 0.45, and
// 1.55 on the far side. A width of 100 puts the upper control points at x + 22.5 and x + 77.5.
void PSPDFPageContent::WriteEllipse(double x, double y, double w, double h) {
  double rx = w / 2, ry = h / 2, yc = y + ry;
  MoveTo(x, yc);
  WriteCurveTo(x, y + 0.45 * ry, x + 0.45 * rx, y, x + rx, y);
  WriteCurveTo(x + 1.55 * rx, y, x + w, y + 0.45 * ry, x + w, yc);
  WriteCurveTo(x + w, y + 1.55 * ry, x + 1.55 * rx, y + h, x + rx, y + h);
  WriteCurveTo(x + 0.45 * rx, y + h, x, y + 1.55 * ry, x, yc);
}

// Note the order of the radii, vertical before horizontal. The outline runs clockwise on the page
// from just below the top left corner; each corner curve ends where the next straight edge begins,
// with the same 0.45 control distance as the ellipse.
void PSPDFPageContent::WriteRoundRect(const core::Rect& r, int32_t ry, int32_t rx) {
  const double k = 0.45;
  double L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
  MoveTo(L, T + ry);
  WriteCurveTo(L, T + k * ry, L + k * rx, T, L + rx, T);
  LineTo(R - rx, T);
  WriteCurveTo(R - k * rx, T, R, T + k * ry, R, T + ry);
  LineTo(R, B - ry);
  WriteCurveTo(R, B - k * ry, R - k * rx, B, R - rx, B);
  LineTo(L + rx, B);
  WriteCurveTo(L + k * rx, B, L, B - k * ry, L, B - ry);
  LineTo(L, T + ry);
}

// Adds the arc from the start ray counter-clockwise to the end ray, then a line to the centre. The
// two points give directions from the centre and need not lie on the ellipse. The path is left for
// the caller to close and paint.
void PSPDFPageContent::WritePie(const core::Rect& r, const core::Point& start,
                                const core::Point& end) {
  const double twoPi = 2 * std::numbers::pi, step = std::numbers::pi / 12;
  double rx = std::max((std::abs(r.Left - r.Right) - 1) / 2.0, 0.0);
  double ry = std::max((std::abs(r.Top - r.Bottom) - 1) / 2.0, 0.0);
  double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  // Scaling each difference by the other radius gives the ellipse's own parameter instead of the
  // plain angle, so the arc begins where the ray through the point cuts the ellipse. atan2 yields
  // negative angles for the lower half; they are moved into 0 to 2 pi.
  auto angle = [&](const core::Point& p) {
    double a = std::atan2((cy - p.Y) * rx, (p.X - cx) * ry);
    return a < 0 ? a + twoPi : a;
  };
  double a = angle(start), e = angle(end);
  double s = e - a;
  // When the end angle is smaller than the start, the arc passes through angle zero: from 350 to
  // 10 degrees the sweep is -340 + 360 = 20.
  if (s < 0) s += twoPi;
  auto px = [&](double t) { return cx + rx * std::cos(t); };
  auto py = [&](double t) { return cy - ry * std::sin(t); };
  MoveTo(px(a), py(a));
  // The arc is cut into steps of at most 15 degrees, 40 degrees into 15, 15 and 10. The control
  // points lie on the arc at one and two thirds of a step, which stays close to the curve because
  // the steps are small.
  for (double rem = s; rem >= 0; rem -= step) {
    double v = std::min(rem, step);
    double t1 = a + v / 3, t2 = a + 2 * v / 3, t3 = a + v;
    WriteCurveTo(px(t1), py(t1), px(t2), py(t2), px(t3), py(t3));
    a += v;
  }
  LineTo(cx, cy);
}

// The matrix is put in front of the current one, so of several calls in a row the last acts on the
// coordinates first. An identity matrix writes nothing.
void PSPDFPageContent::ModifyWorldTransform(double m11, double m12, double m21, double m22,
                                            double dx, double dy) {
  if (m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0) return;
  std::string s;
  AppendNumbers(s, {m11, m12, m21, m22, dx, dy});
  s += "cm";
  WriteCommand(s);
}

void PSPDFPageContent::Clip(PSPDFClipMode mode) {
  WriteClip(mode != PSPDFClipMode::pcmAdd);
}

// A PDF clip can only shrink within a graphics state. To get the wider clip back, the caller has
// to bracket this with SaveState and RestoreState.
void PSPDFPageContent::SelectClipRect(const core::Rect& r) {
  WriteRectangle(r);
  Clip(PSPDFClipMode::pcmAdd);
}

// A null region leaves the current clip as it is; it does not remove it.
void PSPDFPageContent::SelectClipRegion(const platform::graphics::Region* region) {
  if (region) ClipToRegion(*region, PageHeight());
}

void PSPDFPageContent::WriteColorCommand(uint32_t c, const char* op) {
  std::string s = PSPDFColorToStr(c);
  s += ' ';
  s += op;
  WriteCommand(s);
}

void PSPDFPageContent::SelectStrokeColor(uint32_t c) {
  WriteColorCommand(c, "RG");
}

// Also remembers the colour, which Pie falls back on when it is given the default colour.
void PSPDFPageContent::SelectFillColor(uint32_t c) {
  WriteColorCommand(c, "rg");
  fillColor_ = c;
}

// Text shares the PDF fill colour with shapes, but fillColor_ is left alone so that drawing text
// does not change the default colour of later shapes.
void PSPDFPageContent::SelectTextColor(uint32_t c) {
  WriteColorCommand(c, "rg");
}

void PSPDFPageContent::SelectLineWidth(double width) {
  WriteCommand(PSPDFFloatToStr(width) + " w");
}

// Without a colour just the fill operator is written, so the path is painted with whatever fill is
// in force. FillRectByPattern depends on this.
void PSPDFPageContent::Fill(uint32_t c) {
  c = Resolve(c);
  if (c != kPSPDFColorNone) SelectFillColor(c);
  WriteCommand("f");
}

// The line width is written together with the colour; without a colour both stay as they were. The
// closed form joins the last point to the first before stroking.
void PSPDFPageContent::Stroke(uint32_t c, bool closed, double width) {
  c = Resolve(c);
  if (c != kPSPDFColorNone) {
    SelectStrokeColor(c);
    SelectLineWidth(width);
  }
  WriteCommand(closed ? "s" : "S");
}

// Without a fill the path is closed and stroked. With one, "b" closes, fills and strokes, while
// "f" just fills.
void PSPDFPageContent::FillPolygon(uint32_t stroke, uint32_t fill, int32_t fillMode) {
  stroke = Resolve(stroke);
  fill = Resolve(fill);
  if (stroke != kPSPDFColorNone) SelectStrokeColor(stroke);
  if (fill != kPSPDFColorNone) SelectFillColor(fill);
  if (fill == kPSPDFColorNone) {
    WriteCommand("s");
    return;
  }
  std::string op = stroke != kPSPDFColorNone ? "b" : "f";
  // The star selects the even-odd rule in place of nonzero winding. With fill mode 1 the inner
  // pentagon of a five-pointed star drawn in one stroke stays unfilled.
  if (fillMode == 1) op += '*';
  WriteCommand(op);
}

void PSPDFPageContent::FillRect(const core::Rect& r, uint32_t c) {
  if (r.Right <= r.Left || r.Bottom <= r.Top || Resolve(c) == kPSPDFColorNone) return;
  WriteRectangle(r);
  Fill(c);
}

void PSPDFPageContent::FillRectByPattern(const core::Rect& r, const PSPDFCustomPattern& pattern) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  WriteCommand("/Pattern cs");
  WriteCommand(pattern.Name() + " scn");
  WriteRectangle(r);
  // The pattern is now the current fill colour; passing a real colour would write an rg operator
  // and replace it.
  Fill(kPSPDFColorNone);
}

void PSPDFPageContent::FillRectByBrush(const core::Rect& r, uint32_t c, int32_t brushStyle) {
  if (brushStyle == 0) {
    FillRect(r, c);
    return;
  }
  // Style 0 is a plain fill and 2 to 7 are drawn as patterns; other styles, 1 among them, paint
  // nothing.
  if (brushStyle < 2 || brushStyle > 7 || Resolve(c) == kPSPDFColorNone) return;
  FillRectByPattern(
      r, *PatternList().AddPattern(static_cast<PSPDFBrushStyle>(brushStyle), Resolve(c)));
}

void PSPDFPageContent::FillRectByGraphic(const core::Rect& r, int32_t tileWidth,
                                         const platform::graphics::Graphic* graphic,
                                         int32_t tileHeight) {
  // Nothing is drawn for a null graphic, or when the page resources return a negative index for
  // the image.
  if (!graphic) return;
  int32_t i = parent_.PageResources().AddImage(PSPDFGraphicInfo::CreateFromGraphic(*graphic, r));
  if (i < 0) return;
  FillRectByPattern(r, *PatternList().AddPattern(i, tileHeight, tileWidth));
}

void PSPDFPageContent::DrawGraphic(std::unique_ptr<PSPDFGraphicInfo> info) {
  if (!info) return;
  // The bounds are read first because the info is moved into the page resources on the next line.
  core::Rect b = info->Bounds();
  int32_t i = parent_.PageResources().AddImage(std::move(info));
  if (i < 0) return;
  SaveState();
  // An image fills the unit square in PDF, so the matrix carries its size and lower left corner.
  // On a page 800 high, bounds of 10, 20, 110, 70 give 100 0 0 50 10 730. The saved state keeps
  // this matrix from reaching later drawing.
  ModifyWorldTransform(b.Width(), 0, 0, b.Height(), b.Left, PageHeight() - b.Bottom);
  WriteCommand("/Im" + std::to_string(i) + " Do");
  RestoreState();
}

void PSPDFPageContent::Polygon(std::span<const core::Point> points, int32_t highIndex,
                               int32_t fillMode, uint32_t fill, uint32_t stroke, double lineWidth) {
  // highIndex is the last point's index, so 0 means a single point, which is not drawn.
  if (highIndex <= 0) return;
  WritePoints(points, highIndex);
  SelectLineWidth(lineWidth);
  FillPolygon(stroke, fill, fillMode);
}

void PSPDFPageContent::Polyline(std::span<const core::Point> points, int32_t highIndex,
                                double width, uint32_t c) {
  // The colour is tested before the path is written, so no path is left unpainted in the content.
  if (highIndex <= 0 || Resolve(c) == kPSPDFColorNone) return;
  WritePoints(points, highIndex);
  Stroke(c, false, width);
}

void PSPDFPageContent::Pie(const core::Rect& r, const core::Point& start, uint32_t c,
                           const core::Point& end) {
  if (c == kPSPDFColorNone) return;
  if (c == kPSPDFColorDefault) c = fillColor_;
  SelectFillColor(c);
  WritePie(r, start, end);
  // Closes the path from the centre back to the start of the arc, then fills and strokes it.
  WriteCommand("b*");
}

void PSPDFPageContent::DrawFrame(const core::Rect& r, uint32_t topLeft, uint8_t borders,
                                 int32_t width, uint32_t bottomRight) {
  // Each side is a filled bar inside the rectangle, not a stroked line, so the frame does not
  // spill over its edges. The bars of one pass share a single fill; where they overlap at a
  // corner, the nonzero rule still paints them.
  auto pass = [&](uint8_t sides, uint32_t c) {
    if (!sides || c == kPSPDFColorNone || width <= 0) return;
    if (sides & kPSPDFBorderLeft) WriteRectangle({r.Left, r.Top, r.Left + width, r.Bottom});
    if (sides & kPSPDFBorderTop) WriteRectangle({r.Left, r.Top, r.Right, r.Top + width});
    if (sides & kPSPDFBorderRight) WriteRectangle({r.Right - width, r.Top, r.Right, r.Bottom});
    if (sides & kPSPDFBorderBottom) WriteRectangle({r.Left, r.Bottom - width, r.Right, r.Bottom});
    Fill(c);
  };
  // Equal colours go out as one path with one fill. Otherwise the right and bottom sides come
  // second and cover the corners they share with the left and top.
  if (topLeft == bottomRight) {
    pass(borders & kPSPDFAllBorders, topLeft);
  } else {
    pass(borders & (kPSPDFBorderLeft | kPSPDFBorderTop), topLeft);
    pass(borders & (kPSPDFBorderRight | kPSPDFBorderBottom), bottomRight);
  }
}

void PSPDFPageContent::DrawEllipseFrame(const core::Rect& r, uint32_t c, int32_t thickness) {
  // Outer and inner ellipse form one path that clips to the difference between them, so filling
  // the whole rectangle afterwards colours just the ring.
  WriteEllipse(r);
  WriteEllipse({r.Left + thickness, r.Top + thickness, r.Right - thickness, r.Bottom - thickness});
  Clip(PSPDFClipMode::pcmDiff);
  FillRect(r, c);
}

void PSPDFPageContent::DrawRoundFrame(const core::Rect& r, int32_t rx, int32_t thickness,
                                      uint32_t c, int32_t ry) {
  WriteRoundRect(r, ry, rx);
  core::Rect inner{r.Left + thickness, r.Top + thickness, r.Right - thickness,
                   r.Bottom - thickness};
  // Multiplies before dividing, in 64 bits, and rounds to the nearest integer; a zero size gives a
  // zero radius instead of a division by zero.
  auto mulDiv = [](int64_t a, int64_t b, int64_t d) -> int32_t {
    if (d == 0) return 0;
    return static_cast<int32_t>(std::llround(static_cast<double>(a * b) / static_cast<double>(d)));
  };
  // The inner radii shrink in proportion to the inner size: radius 10 on a height of 100 with
  // thickness 5 becomes 10 * 90 / 100 = 9.
  WriteRoundRect(inner, mulDiv(ry, r.Height() - 2 * thickness, r.Height()),
                 mulDiv(rx, r.Width() - 2 * thickness, r.Width()));
  Clip(PSPDFClipMode::pcmDiff);
  FillRect(r, c);
}

// Text.

void PSPDFPageContent::SetFontColor(uint32_t color) {
  // The default colour keeps the current one. Comparing after conversion to RGB avoids a colour
  // operator when nothing changes.
  if (color == kPSPDFColorDefault) return;
  uint32_t rgb = platform::graphics::ColorToRGB(color);
  if (rgb == fontColor_) return;
  fontColor_ = rgb;
  SelectTextColor(rgb);
}

// Marking happens here so that substitute fonts chosen in the middle of a text are marked as well.
void PSPDFPageContent::SelectFont(PSPDFCustomFont& font) {
  WriteCommand("/" + font.Name() + " " + PSPDFFloatToStr(fontSize_) + " Tf");
  font.SetUsed(true);
}

void PSPDFPageContent::WriteText(core::StringView text) {
  if (text.empty() || !font_) return;
  WriteCommand(font_->EncodeText(text) + " Tj");
}

void PSPDFPageContent::WriteTextOffset(double x, double y) {
  std::string s;
  AppendNumbers(s, {x, y});
  s += "Td";
  WriteCommand(s);
}

// Draws one line of text whose top is at y. The callback writes the text operators between BT and
// ET and returns the width drawn, which sets the length of the underline and strikeout. Font,
// colour and position changes end with the saved state, also when the callback throws.
void PSPDFPageContent::TextOut(const std::function<double()>& callback, double y, double x) {
  if (!font_) throw PSPDFException(std::string_view("Font not selected"));
  SaveState();
  try {
    SelectFont(*font_);
    // Written each time, unlike in SetFontColor: a shape drawn since may have left another fill
    // colour in force.
    SelectTextColor(fontColor_);
    WriteCommand("BT");
    // Text is placed by its baseline, taken as 0.92 of the font size below the top. On a page 800
    // high, y = 100 and size 10 give 800 - 100 - 9.2 = 690.8.
    WriteTextOffset(x, PageHeight() - y - 0.92 * fontSize_);
    double w = callback();
    WriteCommand("ET");
    bool underline = font_->Style().Has(platform::fonts::FontStyle::Underline);
    bool strikeOut = font_->Style().Has(platform::fonts::FontStyle::StrikeOut);
    if (underline || strikeOut) {
      // The line is a sixteenth of the font size thick. At size 16 it is 1, which puts the
      // underline at y + 17.5 and the strikeout at y + 9.5.
      double lw = fontSize_ * 0.5 / 8;
      SelectStrokeColor(fontColor_);
      SelectLineWidth(lw);
      auto line = [&](double ly) {
        ly += 1 + lw / 2;
        MoveTo(x, ly);
        LineTo(x + w, ly);
        WriteCommand("s");
      };
      if (underline) line(y + fontSize_);
      if (strikeOut) line(y + fontSize_ / 2);
    }
  } catch (...) {
    RestoreState();
    throw;
  }
  RestoreState();
}

// Writes one piece and returns its advance, switching fonts for characters the current one lacks.
// Needs a selected font, which TextOut has checked.
double PSPDFPageContent::WriteTextPiece(core::StringView piece, double wordSpacing,
                                        double charSpacing) {
  PSPDFCustomFont* start = font_;
  double w = 0;
  if (font_->CanEncodeText(piece)) {
    WriteText(piece);
    w = TextWidth(piece) + (static_cast<double>(piece.size()) - 1) * charSpacing;
  } else {
    for (char16_t c : piece) {
      if (!font_->CanEncodeText(c)) {
        // The starting font is preferred as soon as it can encode the character again, so a
        // substitute lasts no longer than needed. If no substitute is found, the current font
        // writes the character.
        PSPDFCustomFont* target =
            start->CanEncodeText(c) ? start : PSPDFGetFontForSymbol(c, *font_);
        if (target && target != font_) {
          font_ = target;
          SelectFont(*font_);
        }
      }
      WriteText(core::StringView(&c, 1));
      w += TextWidth(c) + charSpacing;
    }
    // Later pieces, and the code page test below, must see the font the text began with.
    if (font_ != start) {
      font_ = start;
      SelectFont(*font_);
    }
  }
  if (piece.size() == 1 && IsBreakCharacter(piece[0], font_->CodePage()))
    w += charSpacing + wordSpacing;
  return w;
}

double PSPDFPageContent::OutputText(core::StringView text, double wordSpacing, double charSpacing) {
  if (std::fabs(charSpacing) > 1e-12) WriteCommand(PSPDFFloatToStr(charSpacing) + " Tc");
  // Without word spacing the text goes out whole and the viewer advances by itself. Otherwise it
  // is split into pieces, each positioned on its own, so the extra space can be added between
  // them.
  if (wordSpacing == 0) return WriteTextPiece(text, wordSpacing, charSpacing);
  int32_t codePage = font_->CodePage();
  double total = 0;
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    size_t end = i + 1;
    if (c == u'\t' || c == u' ' || c == u'\r' || c == u'\n') {
      // A blank or tab is a piece of its own; so is a line end at the start.
    } else if (IsDoubleByteCharacter(c, codePage)) {
      // A character that may not begin a line joins the double-byte character before it, so the
      // two form one piece.
      if (end < text.size() && IsFarEastLineBreakCharacter(text[end])) ++end;
    } else {
      while (end < text.size()) {
        char16_t d = text[end];
        if (d == u'\t' || d == u' ' || d == u'\r' || d == u'\n' ||
            IsDoubleByteCharacter(d, codePage))
          break;
        ++end;
      }
    }
    double w = WriteTextPiece(text.substr(i, end - i), wordSpacing, charSpacing);
    // Td moves from the start of the current line, not from the end of the text just shown, so the
    // full width of the piece is what places the next one.
    WriteTextOffset(w, 0);
    total += w;
    i = end;
  }
  return total;
}

void PSPDFPageContent::TextOut(core::StringView text, double wordSpacing, double charSpacing,
                               double y, double x) {
  core::String t(text);
  // Reordering covers the whole text before it is split, since a right-to-left run may span
  // several pieces.
  PDFBiDiHelper::CheckString(t);
  TextOut([&] { return OutputText(t, wordSpacing, charSpacing); }, y, x);
}

void PSPDFPageContent::DrawText(core::StringView text, const core::PointF& offset,
                                double wordSpacing, double charSpacing, double angle) {
  SaveState();
  if (angle == 0) {
    // TextOut at y = 0 puts the top of the text at the top of the page, so moving down by the
    // offset is enough.
    ModifyWorldTransform(1, 0, 0, 1, offset.X, -offset.Y);
  } else {
    double a = angle * std::numbers::pi / 180, h = PageHeight();
    // Read from the last matrix to the first: the text's top left corner is brought from the top
    // of the page to the origin, turned there counter-clockwise by the angle, and moved to the
    // offset. Another order would swing the text around a page corner.
    ModifyWorldTransform(1, 0, 0, 1, offset.X, h - offset.Y);
    ModifyWorldTransform(std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0);
    ModifyWorldTransform(1, 0, 0, 1, 0, -h);
  }
  try {
    TextOut(text, wordSpacing, charSpacing, 0, 0);
  } catch (...) {
    RestoreState();
    throw;
  }
  RestoreState();
}

// The width for a font size of 750, that is 0.75 of the width in thousandths of an em. TextWidth
// and AdjustFontSize both divide that factor out again, so the three must change together.
double PSPDFPageContent::AbsoluteTextWidth(core::StringView text) {
  if (!font_) return 0;
  if (font_->CanEncodeText(text)) return font_->TextWidth(text) * 0.75;
  double w = 0;
  for (char16_t c : text) {
    core::StringView one(&c, 1);
    // Picks a font per character much as WriteTextPiece does. A character without any font is
    // still measured, with the current one.
    PSPDFCustomFont* f = font_->CanEncodeText(c) ? font_ : PSPDFGetFontForSymbol(c, *font_);
    w += (f ? f : font_)->TextWidth(one);
  }
  return w * 0.75;
}

double PSPDFPageContent::TextWidth(core::StringView text) {
  // A text 500 thousandths wide at size 12 gives 375 * 12 / 750 = 6.
  return AbsoluteTextWidth(text) * fontSize_ / 750;
}

// The inverse of TextWidth: sets the font size at which the text fills the given width. An
// absolute width of 375 and a target of 6 give size 12. Text without width, or no font, leaves the
// size unchanged. Character and word spacing are not counted.
void PSPDFPageContent::AdjustFontSize(core::StringView text, double width) {
  double a = AbsoluteTextWidth(text);
  if (a > 0) fontSize_ = width * 750 / a;
}

}  // namespace qv::pdf
