// An OpenType program built around a bare CFF program, so the font engine can register it:
// the other tables (OS/2, cmap, head, hhea, hmtx, maxp, name, post) are made from the PDF
// font and its descriptor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "pdf/fonts/font_file.h"
#include "pdf/fonts/font_file_cmap.h"
#include "pdf/fonts/font_program_facade.h"
#include "pdf/fonts/pdf_font.h"

namespace qv::pdf {

namespace {

// Truncated toward zero and kept to 16 bits as the tables store it.
int32_t OpenTypeTrunc(double value) {
  // The value is brought into the int32_t range first because casting a double outside it is
  // undefined. 199.8 gives 199 and -199.8 gives -199; the cut to 16 bits happens in OpenTypeShort.
  return static_cast<int32_t>(std::clamp(std::trunc(value),
                                         static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

void OpenTypeShort(FontTableWriter& writer, int32_t value) {
  // Keeps the low 16 bits, so -200 is stored as 0xFF38. Larger values wrap, which is why the head
  // box is clamped before it comes here.
  writer.UShort(static_cast<uint16_t>(value));
}

// The box every point of the facade's box and of the descriptor's box and ascent/descent
// corners lies in; a box that names nothing usable is the whole 16-bit space.
PDFRectangle OpenTypeBox(const PDFCFFFontProgramFacade& facade, const PDFCustomFont& font) {
  std::vector<core::PointF> points;
  const auto corners = [&points](const PDFRectangle& r) {
    points.insert(points.end(),
                  {r.GetBottomLeft(), r.GetBottomRight(), r.GetTopLeft(), r.GetTopRight()});
  };
  if (!facade.FontBBox().IsNull()) corners(facade.FontBBox());
  if (const PDFCustomFontDescriptor* descriptor = font.FontDescriptor()) {
    const PDFRectangle& box = descriptor->FontBBox;
    corners(box);
    // One point on the left edge and one on the right are enough to stretch the box up and down
    // without widening it.
    points.push_back({box.Left, static_cast<float>(descriptor->GetAscent())});
    points.push_back({box.Right, static_cast<float>(descriptor->GetDescent())});
  }
  PDFRectangle box(points);
  if (!points.empty()) {
    // A box with nothing right of the origin is collapsed to zero width, so that the next line
    // rebuilds it from 0: with a widest glyph of 600 it spans 0 to 600.
    if (box.Right <= 0) box.Left = box.Right = 0;
    if (box.GetWidth() == 0) box.Right = box.Left + static_cast<float>(font.MaxGlyphWidth());
  }
  // A box can still be flat here, for instance when MaxGlyphWidth is 0 as well.
  if (points.empty() || box.IsNull() || PDFRectangle::Equals(box, PDFRectangle()) ||
      box.GetWidth() == 0 || box.GetHeight() == 0)
    box = PDFRectangle(-32768, -32768, 32767, 32767);
  return box;
}

FontFileOS2WidthClass OpenTypeWidthClass(const PDFCustomFontDescriptor* descriptor) {
  if (!descriptor) return FontFileOS2WidthClass::wcMedium;
  // Width classes in OS/2 count from 1: a stretch of value 4 becomes class 5, medium.
  return static_cast<FontFileOS2WidthClass>(static_cast<int32_t>(descriptor->FontStretch) + 1);
}

}  // namespace

std::unique_ptr<FontFile> FontFileHelper::CreateOpenTypeFile(const PDFCFFFontProgramFacade& facade,
                                                             const PDFCustomFont& font) {
  const PDFCustomFontDescriptor* descriptor = font.FontDescriptor();
  const PDFRectangle box = OpenTypeBox(facade, font);
  // Rounds down for both edges: a top of 800.7 gives 800 and a bottom of -200.5 gives -201.
  const int32_t ascender = static_cast<int32_t>(std::min(32767.0, std::floor(double{box.Top})));
  const int32_t descender =
      static_cast<int32_t>(std::max(-32768.0, std::floor(double{box.Bottom})));
  const int32_t glyphCount = facade.GlyphCount();
  const double italicAngle = descriptor ? descriptor->ItalicAngle : 0;
  // PDF gives a right slant as a negative angle. The slopes below need its size alone, so the sign
  // is dropped: -12 degrees becomes about 0.209 radians.
  const double theta = std::fabs(italicAngle) * std::numbers::pi / 180;

  auto file = std::make_unique<FontFile>(std::span<const uint8_t>(), true);
  file->AddTable(std::make_unique<FontFileCFFTable>(facade.FontFileData()));

  // OS/2, version 4.
  const int32_t a = descriptor ? ascender : 0;
  const int32_t d = descriptor ? descender : 0;
  // Without a descriptor a and d are 0, and so are the sizes derived from them; hhea takes its
  // ascender and descender from the box either way.
  const int32_t height = a - d;
  const bool bold = font.ForceBold() || (descriptor && descriptor->FontWeight == 700);
  int32_t firstChar = std::numeric_limits<int32_t>::max();
  int32_t lastChar = std::numeric_limits<int32_t>::min();
  // Keys are taken as unsigned 16-bit numbers, the same way the character map below takes them, so
  // both describe one range.
  for (const auto& entry : facade.Charset()) {
    firstChar = std::min<int32_t>(firstChar, static_cast<uint16_t>(entry.first));
    lastChar = std::max<int32_t>(lastChar, static_cast<uint16_t>(entry.first));
  }
  std::vector<uint8_t> os2;
  {
    FontTableWriter w(os2);
    const int32_t subscript = OpenTypeTrunc(height / 5.0);
    const int32_t subscriptXOffset = OpenTypeTrunc(height * std::sin(theta));
    w.UShort(4);
    OpenTypeShort(w, font.AvgGlyphWidth());
    w.UShort(static_cast<uint16_t>(font.Weight()));
    w.UShort(static_cast<uint16_t>(OpenTypeWidthClass(descriptor)));
    w.UShort(4);  // fsType
    // In order: subscript size and offset, superscript size and offset, strikeout size and
    // position, family class. With a = 800 and d = -200 the height is 1000, so the sizes are 200,
    // the superscript is raised by 640 and the strikeout is 100 thick at 400.
    for (const int32_t v :
         {subscript, subscript, subscriptXOffset, 0, subscript, subscript, subscriptXOffset,
          OpenTypeTrunc(a * 4 / 5.0), OpenTypeTrunc(height / 10.0), OpenTypeTrunc(a / 2.0), 0})
      OpenTypeShort(w, v);
    for (int i = 0; i < 10; ++i) w.Byte(0);  // PANOSE
    for (int i = 0; i < 4; ++i) w.ULong(0);  // Unicode ranges
    for (const char c : {'Q', 'V', ' ', ' '}) w.Byte(static_cast<uint8_t>(c));
    // Descriptor flag 64 is italic in PDF and becomes bit 0 of the selection field; bold is bit 5.
    // A bold italic font writes 33.
    w.UShort((descriptor && (descriptor->Flags & 64) ? 1 : 0) | (bold ? 32 : 0));
    OpenTypeShort(w, firstChar);
    OpenTypeShort(w, lastChar);
    // Typographic ascender, descender and line gap, then Windows ascent and descent. The last is a
    // distance below the baseline, so -200 is written as 200.
    for (const int32_t v : {a, d, OpenTypeTrunc(1.2 * height), a, std::abs(d)}) OpenTypeShort(w, v);
    w.ULong(1);
    w.ULong(0);
    OpenTypeShort(w, descriptor ? OpenTypeTrunc(descriptor->XHeight) : 0);
    OpenTypeShort(w, descriptor ? OpenTypeTrunc(descriptor->CapHeight) : 0);
    for (int i = 0; i < 3; ++i) w.UShort(0);
  }
  auto os2Table = std::make_unique<FontFileOS2Table>(std::move(os2));
  os2Table->SetNeedWrite(true);
  file->AddTable(std::move(os2Table));

  std::unordered_map<uint16_t, uint16_t> charset;
  // Where two keys are equal after the cut to 16 bits, emplace keeps the first one met.
  for (const auto& [sid, gid] : facade.Charset())
    charset.emplace(static_cast<uint16_t>(sid), static_cast<uint16_t>(gid));
  std::unique_ptr<FontFileCMapTable> cmap = FontFileCMapTable::CreateFromCharset(charset);
  // Taken before ownership passes to the file. The table keeps its address, and the name table is
  // made from it further down.
  const FontFileCMapTable& cmapRef = *cmap;
  file->AddTable(std::move(cmap));

  // head: the em of the program's outlines over the box.
  std::vector<uint8_t> head;
  {
    FontTableWriter w(head);
    w.ULong(0x00010000);
    w.ULong(0);
    w.ULong(0);
    // The fixed magic number a head table must carry.
    w.ULong(0x5F0F3CF5);
    w.UShort(0);
    w.UShort(static_cast<uint16_t>(facade.UnitsPerEm()));
    w.ULongLong(19);
    w.ULongLong(19);
    // Written as xMin, yMin, xMax, yMax. The clamp holds an edge of 40000 at 32767, which would
    // otherwise wrap to -25536.
    for (const float edge : {box.Left, box.Bottom, box.Right, box.Top})
      OpenTypeShort(w, std::clamp(OpenTypeTrunc(edge), -32768, 32767));
    w.UShort(0);  // macStyle
    w.UShort(6);  // lowestRecPPEM
    for (int i = 0; i < 3; ++i) w.UShort(0);
  }
  auto headTable = std::make_unique<FontFileHeadTable>(std::move(head));
  headTable->SetNeedWrite(true);
  file->AddTable(std::move(headTable));

  // hhea.
  const int16_t lineHeight = static_cast<int16_t>(ascender - descender);
  double widest = 0;
  double narrowest = std::numeric_limits<int32_t>::max();
  // Zero widths are passed over, or a single one would make the narrowest width 0.
  for (const double width : font.Widths)
    if (width != 0 && IsDoubleValid(width)) {
      widest = std::max(widest, width);
      narrowest = std::min(narrowest, width);
    }
  std::vector<uint8_t> hhea;
  {
    FontTableWriter w(hhea);
    w.ULong(0x00010000);
    OpenTypeShort(w, ascender);
    OpenTypeShort(w, descender);
    OpenTypeShort(w, OpenTypeTrunc(1.2 * lineHeight));
    OpenTypeShort(w, OpenTypeTrunc(widest));
    OpenTypeShort(w, 0);
    OpenTypeShort(w, 0);
    OpenTypeShort(w, OpenTypeTrunc(narrowest));
    // The caret slope as rise and run. An upright font has 1 and 0; at 12 degrees and a line
    // height of 1000 they are 978 and 207, the height times the cosine and sine of the angle.
    OpenTypeShort(
        w, theta == 0 ? 1 : OpenTypeTrunc(lineHeight * std::sin(std::numbers::pi / 2 - theta)));
    OpenTypeShort(w, OpenTypeTrunc(lineHeight * std::sin(theta)));
    for (int i = 0; i < 5; ++i) w.UShort(0);  // caret offset, reserved
    w.UShort(0);                              // metricDataFormat
    // The number of full metrics. The hmtx and maxp tables are created from the same count, and
    // readers need the three to agree to find a glyph's metrics.
    w.UShort(static_cast<uint16_t>(glyphCount));
  }
  auto hheaTable = std::make_unique<FontFileHheaTable>(std::move(hhea));
  hheaTable->SetNeedWrite(true);
  file->AddTable(std::move(hheaTable));

  file->AddTable(FontFileHmtxTable::Create(glyphCount));
  file->AddTable(FontFileMaxpTable::Create(glyphCount));
  file->AddTable(FontFileNameTable::Create(cmapRef, font.UniqueName()));

  // post, version 3 (no glyph names).
  std::vector<uint8_t> post;
  {
    FontTableWriter w(post);
    w.ULong(0x00030000);
    // The angle is a 16.16 fixed-point number: -12 degrees becomes -786432, stored as 0xFFF40000.
    w.ULong(static_cast<uint32_t>(OpenTypeTrunc(static_cast<float>(italicAngle) * 65536.0)));
    // Position is half the box top and thickness a fifth of that: a top of 900 gives 450 and 90.
    const int32_t underline = descriptor && !descriptor->FontBBox.IsNull()
                                  ? OpenTypeTrunc(descriptor->FontBBox.Top / 2.0)
                                  : 0;
    OpenTypeShort(w, underline);
    OpenTypeShort(w, OpenTypeTrunc(underline / 5.0));
    // Descriptor flag 1 is fixed pitch in PDF.
    w.ULong(font.HasFlag(1) ? 1 : 0);
    for (int i = 0; i < 4; ++i) w.ULong(0);
  }
  file->AddTable(std::make_unique<FontFilePostTable>(std::move(post)));
  return file;
}

}  // namespace qv::pdf
