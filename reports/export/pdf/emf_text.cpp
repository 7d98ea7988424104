// The metafile converter's text: each EMR_EXTTEXTOUTW record becomes one text object placed
// by the text alignment and escapement, in the document's composite font of the selected
// font, spaced by the record's advances, with its clip, opaque background, rotation,
// mirrored text, simulated styles, vertical CJK text and underline or strike-out.
#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "reports/export/pdf/pdf_fonts.h"

namespace qv::report {

namespace {

using platform::graphics::RectL;

constexpr long double kTextPi = 3.14159265358979323846264338327950288L;

int SignOf(float v) {
  return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The width of glyph i as the font recorded it (a combining glyph counts 0).
double SingleWidthAt(const RemapedString& rs, size_t i) {
  return i < rs.SingleCharWidth.size() && rs.SingleCharWidth[i] > 0 ? rs.SingleCharWidth[i] : 0;
}

std::vector<uint16_t> GlyphCodes(const RemapedString& rs) {
  return std::vector<uint16_t>(rs.Data.begin(), rs.Data.end());
}

}  // namespace

std::string JustifiedGlyphsTJ(const RemapedString& rs) {
  const std::vector<uint16_t> glyphs = GlyphCodes(rs);
  if (glyphs.empty()) return HexGlyphString(glyphs);
  double single = 0, desired = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) single += SingleWidthAt(rs, i);
  for (double d : rs.pdfDx) desired += d;
  const std::vector<double> adjustments(glyphs.size(), (single - desired) / double(glyphs.size()));
  return HexGlyphsWithAdjustments(glyphs, adjustments);
}

std::string KernedGlyphsTJ(const RemapedString& rs, bool even) {
  const std::vector<uint16_t> glyphs = GlyphCodes(rs);
  std::vector<double> adjustments(glyphs.size(), 0);
  for (size_t i = 0; i < glyphs.size(); ++i)
    adjustments[i] = SingleWidthAt(rs, i) - (i < rs.pdfDx.size() ? rs.pdfDx[i] : 0);
  if (even) EqualizeSpaceWidths(rs, adjustments);
  return HexGlyphsWithAdjustments(glyphs, adjustments);
}

long double EMFtoPDFExport::LogToChar(long double length, long double fontSize) const {
  const long double s1 = fontSize >= 1 ? fontSize : 1;
  return factor_.X * WidthToDevice(length) * 1000 / s1;
}

std::unique_ptr<platform::fonts::Font> EMFtoPDFExport::CreateEMFFont(long double& preciseSize) {
  const DeviceContext& dc = DC();
  auto font = std::make_unique<platform::fonts::Font>();
  const core::String family = dc.FontFamily();
  font->SetName(family.empty() ? core::String(u"Arial") : family);
  platform::fonts::FontStyles style;
  if (dc.FontWeight() > 550) style.Include(platform::fonts::FontStyle::Bold);
  if (dc.FontItalic()) style.Include(platform::fonts::FontStyle::Italic);
  if (dc.FontUnderline()) style.Include(platform::fonts::FontStyle::Underline);
  if (dc.FontStrikeOut()) style.Include(platform::fonts::FontStyle::StrikeOut);
  font->SetStyle(style);
  font->SetColor(dc.Data().TextColor & 0xFFFFFF);
  long double size = std::abs(dc.FontSize());
  if (dc.IsCellHeight()) {
    const auto [height, leading] = FontMetric(*font);
    if (height > 0) size = (height - leading) * size / height;
  }
  preciseSize = LogToPDFSize(size);
  font->SetSize(std::max(1, int32_t(std::lround(double(preciseSize)))));
  return font;
}

std::pair<int32_t, int32_t> EMFtoPDFExport::FontMetric(const platform::fonts::Font& font) {
  if (!fonts_) return {0, 0};
  // The register's font measures once for the document.
  const ExportTextMetric* tm = FindObjFont(poh_, *fonts_, font, partialEmbedding_).TextMetric();
  return tm ? std::pair{tm->Height, tm->InternalLeading} : std::pair{0, 0};
}

foundation::PointF EMFtoPDFExport::CJKCorrection(const EMRExtTextOutWObj& rec) {
  long double preciseSize = 0;
  const std::unique_ptr<platform::fonts::Font> font = CreateEMFFont(preciseSize);
  const auto [height, leading] = FontMetric(*font);
  if (height <= 0) return {0, 0};
  const DeviceContext& dc = DC();
  long double sx = 1, sy = 1;
  if (rec.IGraphicsMode() == 1) sx = SignOf(dc.XForm().eM11), sy = SignOf(dc.XForm().eM22);
  const ExportFontCorrection c = GetCJKFontCorrection(font->Name());
  const long double k = static_cast<long double>(leading) / height;
  const long double theta = dc.FontRadian(), h = std::abs(dc.FontSize());
  return {h * sx * k * (c.X * std::cos(theta) + c.Y * std::sin(theta)),
          h * sy * k * (c.Y * std::cos(theta) - c.X * std::sin(theta))};
}

void EMFtoPDFExport::PlayExtTextOutW() {
  EMFAbstractExport::PlayExtTextOutW();
  const auto* rec = dynamic_cast<const EMRExtTextOutWObj*>(EMRList().back().get());
  if (!rec) return;
  Writeq();
  const DeviceContext& dc = DC();
  // The run's bounds in logical units.
  const platform::graphics::EmfPointF scale = dc.XFormScale();
  const long double sx = scale.X != 0 ? scale.X : 1, sy = scale.Y != 0 ? scale.Y : 1;
  const RectL b = rec->RectAt(8);
  const auto& t = dc.Data().DeviceTopLeft;
  auto clampInt = [](long double v) {
    if (!std::isfinite(double(v))) return int32_t(0);
    return int32_t(std::clamp<long double>(v, INT32_MIN, INT32_MAX));
  };
  // In long double: the differences of two 32-bit fields may not fit 32 bits.
  auto offset = [](int32_t v, int32_t origin) {
    return static_cast<long double>(v) - static_cast<long double>(origin);
  };
  const RectL bounds{clampInt(std::floor(offset(b.Left, t.X) / sx)),
                     clampInt(std::floor(offset(b.Top, t.Y) / sy)),
                     clampInt(std::ceil(offset(b.Right, t.X) / sx)),
                     clampInt(std::ceil(offset(b.Bottom, t.Y) / sy))};
  const bool rtl =
      rec->IsOption(0x80) || (dc.Data().TextAlignmentMode & 0x100) || (dc.Data().Layout & 1);
  const uint8_t charset = dc.FontCharSet();
  const bool glyphs = rec->IsOption(0x10) && !(rtl && (charset == 177 || charset == 178));
  // Glyph indices stay codes for the font; otherwise the text is read as characters.
  const core::String text = glyphs ? rec->ReadWide(rec->NChars(), rec->OffString())
                                   : rec->OutputString(dc.FontFamily(), false);
  const std::vector<uint32_t> dx = rec->OutputDx();
  long double preciseSize = 0;
  const std::unique_ptr<platform::fonts::Font> font = CreateEMFFont(preciseSize);
  OutText(*rec, text, dx, *font, preciseSize, rtl, glyphs, bounds);
  WriteQ();
}

void EMFtoPDFExport::DrawTextBackground(const ExportPointF& p, long double w, long double h) {
  if (DC().Data().BkMode == 1) return;
  Line("[] 0 d");
  Line(poh_.Color2Stroke(DC().Data().BkColor));
  Line("0 J");
  Line(Num(2, h) + " w");
  Line(Pt({p.X, p.Y + 0.4L * h}) + " m");
  Line(Pt({p.X + w, p.Y + 0.4L * h}) + " l");
  Line("S");
}

void EMFtoPDFExport::DrawTextLines(const ExportPointF& p, bool always, long double w,
                                   long double h) {
  Line("[] 0 d");
  Line(poh_.Color2Stroke(DC().Data().TextColor));
  auto stroke = [&](long double y, long double width) {
    Line(Pt({p.X, y}) + " m");
    Line(Pt({p.X + w, y}) + " l");
    Line(Num(2, width) + " w");
    Line("S");
  };
  if (always || DC().FontUnderline()) stroke(p.Y - 0.12L * h, 0.08L * h);
  if (always || DC().FontStrikeOut()) stroke(p.Y + 0.28L * h, 0.05656908499505021L * h);
}

void EMFtoPDFExport::OutText(const EMRExtTextOutWObj& rec, const core::String& text,
                             const std::vector<uint32_t>& dx, const platform::fonts::Font& font,
                             long double preciseSize, bool rtl, bool glyphs, const RectL& bounds) {
  if (text.empty() || !fonts_) return;
  const DeviceContext& dc = DC();
  if (rec.IsOption(4)) {
    WriteRectPath(rec.Rcl());
    Line("W" + FillRule());
    Line("n");
  }
  const bool compatible = rec.IGraphicsMode() == 1, advanced = rec.IGraphicsMode() == 2;
  int mx = 1, my = 1;
  if (compatible) mx = SignOf(dc.XForm().eM11), my = SignOf(dc.XForm().eM22);

  PDFFont& pdfFont = GetObjFont(poh_, *fonts_, font, partialEmbedding_);
  const long double theta = dc.FontRadian();
  const long double fs = std::abs(dc.FontSize());
  const long double length = static_cast<long double>(rec.TextLength());
  long double va = 0, ha = 0;
  switch (dc.VAlign()) {
    case platform::graphics::EmfVAlign::Top:
      va = 0.92L;
      break;
    case platform::graphics::EmfVAlign::Bottom:
      va = -0.23L;
      break;
    default:
      break;
  }
  switch (dc.HAlign()) {
    case platform::graphics::EmfHAlign::Right:
      ha = -1;
      break;
    case platform::graphics::EmfHAlign::Center:
      ha = -0.5L;
      break;
    default:
      break;
  }
  const long double ddx = length * ha * std::cos(theta) + fs * va * std::sin(theta);
  const long double ddy = -length * ha * std::sin(theta) + fs * va * std::cos(theta);
  long double lead = 0;
  if (dc.IsCellHeight())
    if (const ExportTextMetric* tm = pdfFont.TextMetric(); tm && tm->Height > 0)
      lead = fs * tm->InternalLeading / tm->Height;
  const PointL ref = rec.PtlReference();
  const long double ax = ref.X + mx * ddx, ay = ref.Y + (ddy - lead) * my;
  ExportPointF p = LogToPDFPoint(ax, ay);
  const bool vertical = pdfFont.IsVertical() && HasCJKCharacters(text);
  ExportPointF q = LogToPDFPoint(ref);
  if (vertical) {
    const foundation::PointF c = CJKCorrection(rec);
    q = LogToPDFPoint(ref.X + c.X, ref.Y + c.Y);
  }

  // A one-line run below the last clip rectangle is clipped away entirely.
  if (clipped_ && bounds.Top == bounds.Bottom && lastClipRect_.Bottom != 0 &&
      ay > lastClipRect_.Bottom)
    return;
  double shift = 0;
  if (VerticalShiftOf(dc.FontFamily(), shift) && shift != 0) {
    const PDFRectF r = LogToPDFRect(bounds);
    p.Y -= ((r.Top - r.Bottom) - font.Size()) / shift;
  }
  const long double angle = dc.FontOrientation() + (advanced ? dc.LineOrientation() : 0);
  if (angle != 0) {
    Rotation2D rotation;
    rotation.Init(angle / 10 * kTextPi / 180, {0, 0}, precision_);
    Line(core::U8(rotation.Matrix()) + " cm");
    p = rotation.Turn(p);
    if (vertical) q = rotation.Turn(q);
  }
  const long double h = advanced ? preciseSize : font.Size();
  const long double w = LogToPDFSize(length);
  DrawTextBackground(p, w, h);
  const int32_t orientation = dc.FontOrientation();
  if (orientation >= -1799 && orientation < 0 && dc.XForm().eM22 < 0 && compatible)
    Line("-1 0 0 -1 " + Num(precision_, 2 * p.X) + ' ' + Num(precision_, 2 * (p.Y + preciseSize)) +
         " cm");
  if (poh_.IsBBoxReleative()) {
    Line("/Tx BMC");
    Writeq();
  }
  Line("BT");
  Line(pdfFont.FName + ' ' + Num(3, preciseSize) + " Tf");
  Line("[] 0 d");
  Line(poh_.Color2Fill(font.Color()));
  Line(Pt(p) + " Td");

  // Check boxes of a PDF/A document keep to the font's single-byte encoding.
  struct ForceAnsiBack {
    PDFFont& Font;
    ~ForceAnsiBack() { Font.SetForceAnsi(false); }
  } back{pdfFont};
  pdfFont.SetForceAnsi(isPDFA_ &&
                       MetafileDescription().find(u"TRPCHECKBOXVIEW") != core::String::npos);
  RemapedString rs = pdfFont.SoftRemapString(text, rtl, glyphs);
  pdfFont.SetForceAnsi(false);

  if (IsItalicSimulated(font)) {
    Line(ItalicSimulation() + Num(3, p.X) + ' ' + Num(3, p.Y) + " Tm");
  }
  if (IsBoldSimulated(font)) Line(BoldSimulation(poh_, font));
  rs.pdfDx.clear();
  for (uint32_t d : dx) rs.pdfDx.push_back(double(LogToChar(int32_t(d), preciseSize)));

  const std::vector<uint16_t> codes = GlyphCodes(rs);
  if (rs.IsInvalidCharWidth) {
    Line(HexGlyphString(codes) + " Tj");
  } else if (vertical) {
    for (size_t i = 0; i < codes.size(); ++i) {
      const core::String one = i < text.size() ? text.substr(i, 1) : core::String();
      if (HasCJKCharacters(one)) {
        Line("0 1 -1 0 " + Pt(q) + " Tm");
        Line(Num(3, -preciseSize) + ' ' + Num(3, -static_cast<long double>(i + 1) * preciseSize) +
             " Td");
      } else {
        Line("1 0 0 1 " + Pt(p) + " Tm");
        Line(Num(3, static_cast<long double>(i) * preciseSize) + " 0 Td");
      }
      Line(HexGlyphString(std::span<const uint16_t>(&codes[i], 1)) + " Tj");
    }
  } else if (rtl || rs.IsHasLigatures) {
    Line("[" + JustifiedGlyphsTJ(rs) + "] TJ");
  } else {
    const bool even = std::lround(double(LogToPDFSize(fs))) < 21;
    Line("[" + KernedGlyphsTJ(rs, even) + "] TJ");
  }
  Line("ET");
  if (poh_.IsBBoxReleative()) {
    Line("EMC");
    WriteQ();
  }
  if (dc.FontUnderline() || dc.FontStrikeOut()) DrawTextLines(p, false, w, h);
}

}  // namespace qv::report
