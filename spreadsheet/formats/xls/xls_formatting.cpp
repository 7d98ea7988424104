// The BIFF8 formatting records of the XLS writer: the palette and colour indexes, fonts,
// number formats, cell formats (XF) with their checksum and exact colours (XFEXT), the
// built-in styles.
#include <algorithm>
#include <unordered_set>

#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/number_format_elements.h"

namespace qv::sheet {

namespace {

// The engine keeps colours as 0x00BBGGRR.
uint32_t XlsRgbOf(Color c) {
  // Gives 0xRRGGBB, the form palette_ and the keys of colors_ hold: 0x00FF8040 becomes 0x4080FF.
  // The top byte is dropped.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// clDefault and clNone are markers, not colours, and must be sorted out before XlsRgbOf masks them
// into an ordinary value.
bool XlsHasColor(Color c) {
  return c != clDefault && c != clNone;
}

// The Office CRC (MsoCrc32Compute, MS-OSHARED) over the XF records.
class MsoCrc32Compute {
 public:
  MsoCrc32Compute() {
    for (uint32_t i = 0; i < 256; ++i) {
      // Each entry is its index run through eight steps of the polynomial 0xAF, highest bit first.
      // Index 1 is shifted seven times to 0x80000000, then the eighth step drops that bit and
      // leaves 0xAF.
      uint32_t value = i << 24;
      for (int bit = 0; bit < 8; ++bit)
        value = (value & 0x80000000u) ? (value << 1) ^ 0xAF : value << 1;
      table_[i] = value & 0xFFFF;
    }
  }
  // The running value belongs to the caller, so successive calls checksum the records as one
  // sequence of bytes; their order matters.
  void Add(uint32_t& crc, const uint8_t* data, size_t count) const {
    for (size_t i = 0; i < count; ++i) crc = (crc << 8) ^ table_[((crc >> 24) ^ data[i]) & 0xFF];
  }

 private:
  uint32_t table_[256];
};

const MsoCrc32Compute& XlsCrc() {
  static const MsoCrc32Compute crc;
  return crc;
}

// Limits three things that must agree: the XF records in the checksum, the count written in XFCRC
// and the XFEXT records.
constexpr uint32_t kXlsMaxCheckedXFs = 4050;

}  // namespace

// Fills palette_ and its reverse map colors_, on which FitPaletteToColours and GetColorIndex
// depend, so it has to run before them.
void SpreadSheetXLSWriter::PreparePalette() {
  const std::vector<Color>& own = SpreadSheet()->CellStyles().Palette;
  // MS-XLS's default colours for indexes 8 to 63.
  const Color* defaults = DefaultPalette();
  palette_.clear();
  for (int i = 0; i < kDefaultPaletteSize; ++i) palette_.push_back(XlsRgbOf(defaults[i]));
  // The workbook's own colours replace the defaults from the start; a shorter list leaves the
  // remaining defaults, and entries beyond the palette's size are ignored.
  for (size_t i = 0; i < own.size() && i < palette_.size(); ++i) palette_[i] = XlsRgbOf(own[i]);
  colors_.clear();
  // From the last to the first, so the lowest index of a repeated colour wins.
  for (size_t i = palette_.size(); i-- > 0;) colors_[palette_[i]] = int32_t(i);
}

void SpreadSheetXLSWriter::FitPaletteToColours() {
  // The colours the cell formats use, in the order of first use.
  std::vector<uint32_t> wanted;
  std::unordered_set<uint32_t> seen;
  // Collects a colour once, in palette form. The markers are skipped, since they are written as
  // fixed indexes and need no entry.
  const auto want = [&](Color c) {
    if (XlsHasColor(c) && seen.insert(XlsRgbOf(c & 0xFFFFFF)).second)
      wanted.push_back(XlsRgbOf(c & 0xFFFFFF));
  };
  for (SpreadSheetCellStyleHandle* style : stylesInUse_) {
    if (const SpreadSheetFontHandle* font = style->Font()) want(font->Color);
    if (const SpreadSheetBrushHandle* brush = style->Brush()) {
      want(brush->BackgroundColor);
      want(brush->ForegroundColor);
    }
    if (const SpreadSheetBordersHandle* b = style->Borders())
      for (int s = 0; s < kBorderCount; ++s)
        if (!b->BorderIsAuto[s]) want(b->BorderColor[s]);
  }
  // Entries that hold a wanted colour stay; each other wanted colour takes the free entry
  // nearest to it, as Excel changes its palette, while free ones last (readers that take
  // only the palette, LibreOffice among them, then show the colour itself).
  std::vector<bool> taken(palette_.size(), false);
  // colors_ knows the lowest index of a repeated colour, so only that copy is reserved and the
  // other copies stay free for replacement.
  for (uint32_t rgb : wanted)
    if (const auto it = colors_.find(rgb); it != colors_.end()) taken[size_t(it->second)] = true;
  // Squared distance over red, green and blue; the root is not needed for comparing. From 0x102030
  // to 0x112233 it is 1 + 4 + 9 = 14.
  const auto distance = [](uint32_t a, uint32_t b) {
    const int64_t dr = int64_t(a >> 16) - int64_t(b >> 16);
    const int64_t dg = int64_t((a >> 8) & 0xFF) - int64_t((b >> 8) & 0xFF);
    const int64_t db = int64_t(a & 0xFF) - int64_t(b & 0xFF);
    return dr * dr + dg * dg + db * db;
  };
  for (uint32_t rgb : wanted) {
    if (colors_.count(rgb)) continue;
    // The palette's size stands for "no free entry found yet". The strict comparison below gives a
    // tie to the lower index.
    size_t best = palette_.size();
    for (size_t i = 0; i < palette_.size(); ++i)
      if (!taken[i] &&
          (best == palette_.size() || distance(rgb, palette_[i]) < distance(rgb, palette_[best])))
        best = i;
    if (best == palette_.size()) break;  // every entry holds a wanted colour
    colors_.erase(palette_[best]);
    palette_[best] = rgb;
    // Reserves the entry at once, so a later wanted colour cannot overwrite the one just placed.
    taken[best] = true;
    colors_[rgb] = int32_t(best);
  }
  // The lowest index of a repeated colour wins, as before.
  colors_.clear();
  for (size_t i = palette_.size(); i-- > 0;) colors_[palette_[i]] = int32_t(i);
}

// Turns an engine colour into a BIFF index. Both markers and a colour equal to equalRgb (0xRRGGBB,
// negative for no such test) get the caller's fixed indexes; a negative noneIndex falls back to
// defaultIndex. Other colours get their own palette entry or the nearest.
uint16_t SpreadSheetXLSWriter::GetColorIndex(uint32_t color, int64_t equalRgb, int32_t noneIndex,
                                             int32_t defaultIndex) {
  if (color == clDefault) return uint16_t(defaultIndex);
  const uint32_t rgb = XlsRgbOf(color & 0xFFFFFF);
  if (color != clNone && equalRgb >= 0 && rgb == uint32_t(equalRgb)) return uint16_t(defaultIndex);
  if (color == clNone) return uint16_t(noneIndex >= 0 ? noneIndex : defaultIndex);
  // Palette entry 0 is index 8 in the file, so entry 55 becomes 63.
  if (const auto it = colors_.find(rgb); it != colors_.end())
    return uint16_t((it->second + 8) & 0x7F);
  int32_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < palette_.size(); ++i) {
    const int64_t dr = int64_t(rgb >> 16) - int64_t(palette_[i] >> 16);
    const int64_t dg = int64_t((rgb >> 8) & 0xFF) - int64_t((palette_[i] >> 8) & 0xFF);
    const int64_t db = int64_t(rgb & 0xFF) - int64_t(palette_[i] & 0xFF);
    const int64_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = int32_t(i);
    }
  }
  // Remembers the nearest entry for the next request. From here on a hit in colors_ no longer
  // proves that the palette holds exactly this colour, which is why WriteExtendedXF compares with
  // palette_ itself.
  colors_[rgb] = best;
  return uint16_t((best + 8) & 0x7F);
}

// Number 4 does not exist in BIFF, so ids from 4 up move by one: the record with id 4 is font 5,
// id 5 is font 6. A font without a record falls back to 0.
uint16_t SpreadSheetXLSWriter::FontNumber(SpreadSheetFontHandle* font) const {
  const auto it = fonts_.find(font);
  const uint16_t id = it == fonts_.end() ? 0 : it->second;
  return id >= 4 ? uint16_t(id + 1) : id;
}

// A style that got no record falls back to 15, the default cell format.
uint16_t SpreadSheetXLSWriter::XFIndex(SpreadSheetCellStyleHandle* style) const {
  const auto it = styles_.find(style);
  return it == styles_.end() ? 15 : it->second;
}

void SpreadSheetXLSWriter::WriteFont(SpreadSheetFontHandle* font) {
  // A font written more than once keeps the id of its last record.
  fonts_[font] = fontID_;
  record_.BeginWrite(xls::kFont);
  // The height is in twentieths of a point: size 11 gives 220.
  writer_.WriteWord(uint16_t((font->Size * 20) & 0xFFFF));
  // Bit 0 marks bold as Excel writes it (readers go by it; the weight follows); strike-out
  // is bit 3 alone.
  uint16_t flags = 0;
  if (HasStyle(font->Style, FontStyle::fsBold)) flags |= 0x0001;
  if (HasStyle(font->Style, FontStyle::fsItalic)) flags |= 0x0002;
  if (HasStyle(font->Style, FontStyle::fsStrikeOut)) flags |= 0x0008;
  writer_.WriteWord(flags);
  // Black, clDefault and clNone all become 0x7FFF, the automatic font colour.
  writer_.WriteWord(GetColorIndex(font->Color, 0x000000, 0x7FFF, 0x7FFF));
  writer_.WriteWord(HasStyle(font->Style, FontStyle::fsBold) ? 700 : 400);
  writer_.WriteWord(uint16_t(font->Script));
  writer_.WriteByte(HasStyle(font->Style, FontStyle::fsUnderline) ? 1 : 0);
  writer_.WriteByte(0);
  // Charset 1 means "default" in Windows and is written as 0, the ANSI charset.
  writer_.WriteByte(font->Charset == 1 ? 0 : font->Charset);
  writer_.WriteByte(0);
  writer_.XLS_WriteSimpleString(font->Name, 1);
  record_.EndWrite(workbookData_);
  ++fontID_;
}

namespace {
// The items of a table in the order the styles use them (the default style's first, then
// those of the styles in use), the others after them in the order they were made.
template <typename Handle, typename Of>
std::vector<Handle*> XlsItemsInOrderOfUse(const HashTable& table,
                                          SpreadSheetCellStyleHandle* defaultStyle,
                                          const std::vector<SpreadSheetCellStyleHandle*>& styles,
                                          Of of) {
  std::vector<Handle*> order;
  std::unordered_set<Handle*> seen;
  // Drops nulls and repeats, so each item keeps the place of its first use. The callers' getters
  // return null for a null style, which lets the default style be passed unchecked.
  const auto take = [&](Handle* item) {
    if (item && seen.insert(item).second) order.push_back(item);
  };
  take(of(defaultStyle));
  for (SpreadSheetCellStyleHandle* style : styles) take(of(style));
  // Items no style refers to are still returned, and so still get their numbers.
  for (HashTableItem* item : table.ItemsInStoringOrder()) take(static_cast<Handle*>(item));
  return order;
}
}  // namespace

// Has to run before the XF records are written, because WriteXF looks up font numbers in fonts_.
void SpreadSheetXLSWriter::WriteFontTable() {
  SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
  SpreadSheetFonts& fonts = styles.Fonts();
  // Five records of the default font make the numbers 0 to 3 and 5 (there is no 4).
  for (int i = 0; i < 5; ++i) WriteFont(fonts.DefaultFont());
  for (SpreadSheetFontHandle* font : XlsItemsInOrderOfUse<SpreadSheetFontHandle>(
           fonts, styles.DefaultStyle(), stylesInUse_,
           [](SpreadSheetCellStyleHandle* s) { return s ? s->Font() : nullptr; }))
    WriteFont(font);
}

// Fills formats_ for WriteXF, so it must come before the XF records.
void SpreadSheetXLSWriter::WriteDataFormatTable() {
  formatIndex_ = 164;
  SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
  for (SpreadSheetFormatHandle* format : XlsItemsInOrderOfUse<SpreadSheetFormatHandle>(
           styles.Formats(), styles.DefaultStyle(), stylesInUse_,
           [](SpreadSheetCellStyleHandle* s) { return s ? s->DataFormat() : nullptr; })) {
    // Ids 0 to 163 are used as they are and need no record. Other formats are numbered from 164 in
    // order of use, so two custom ones get 164 and 165.
    if (format->FormatCodeID() >= 0 && format->FormatCodeID() < 164) {
      formats_[format] = uint16_t(format->FormatCodeID());
      continue;
    }
    formats_[format] = formatIndex_;
    record_.BeginWrite(xls::kFormat);
    writer_.WriteWord(formatIndex_);
    writer_.XLS_WriteSimpleString(format->FormatCode(), 2);
    record_.EndWrite(workbookData_);
    ++formatIndex_;
  }
}

// Writes one XF record and gives it the next index. A templateFormat of 0 or more writes a fixed
// style format with that number format; otherwise the record is built from the style, as a cell
// format or, with cellXF false, as a style format.
void SpreadSheetXLSWriter::WriteXF(SpreadSheetCellStyleHandle* style, bool cellXF,
                                   int32_t templateFormat) {
  uint8_t xf[20] = {};
  const auto put16 = [&xf](size_t at, uint32_t v) {
    xf[at] = uint8_t(v & 0xFF);
    xf[at + 1] = uint8_t((v >> 8) & 0xFF);
  };
  const auto put32 = [&xf](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) xf[at + i] = uint8_t(v >> (8 * i));
  };
  if (templateFormat >= 0) {
    // Bytes 2 and 3 take the number format, low byte first: 44 gives 0x2C, 0x00. Nothing else here
    // comes from the style passed in.
    const uint8_t t[20] = {0x05,
                           0x00,
                           uint8_t(templateFormat & 0xFF),
                           uint8_t(templateFormat >> 8),
                           0xF5,
                           0xFF,
                           0x20,
                           0x00,
                           0x00,
                           0xF8,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0,
                           0xC0,
                           0x20};
    std::copy(std::begin(t), std::end(t), xf);
  } else {
    if (style->Font() && !fonts_.empty()) put16(0, FontNumber(style->Font()));
    // A style format keeps number format 0, whatever the style's own is.
    if (cellXF && style->DataFormat()) {
      const auto it = formats_.find(style->DataFormat());
      put16(2, it == formats_.end() ? 0 : it->second);
    }
    const SpreadSheetCellStates states = style->States();
    // 0xFFF4 sets the style bit and the parent index 0xFFF, meaning no parent; a cell format has
    // parent 0. A locked style format thus gives 0xFFF5, the same word as in the fixed record
    // above.
    uint32_t protection = cellXF ? 0 : 0xFFF4;
    if (HasState(states, SpreadSheetCellState::csLocked)) protection |= 1;
    if (HasState(states, SpreadSheetCellState::csHidden)) protection |= 2;
    put16(4, protection);
    // Horizontal alignment takes bits 0 to 2, wrapping bit 3, vertical alignment bits 4 to 6.
    // Values 2 and 1 with wrapping give 2 + 8 + 16 = 0x1A.
    xf[6] = uint8_t((uint8_t(style->AlignHorz()) & 7) |
                    (HasState(states, SpreadSheetCellState::csWordWrap) ? 8 : 0) |
                    ((uint8_t(style->AlignVert()) & 7) << 4));
    // Only four bits hold the indent; from 15 up WriteExtendedXF also writes the full number.
    // 0xFC00 sets the six flags that mark the attribute groups as the format's own.
    put16(8, uint32_t(IndentUnits(style->AlignHorzIndent()) & 0x0F) |
                 (HasState(states, SpreadSheetCellState::csShrinkToFit) ? 0x10 : 0) | 0xFC00);
    // Borders: styles left, right, top, bottom; colours left, right, then top, bottom.
    uint8_t sideStyle[4] = {};
    uint16_t sideColor[4] = {64, 64, 64, 64};
    if (const SpreadSheetBordersHandle* b = style->Borders())
      for (int s = 0; s < kBorderCount; ++s) {
        // An automatic side keeps line style 0 and colour 64.
        if (b->BorderIsAuto[s]) continue;
        sideStyle[s] = xls::BorderStyleCode(b->BorderStyle[s]);
        sideColor[s] = GetColorIndex(b->BorderColor[s], 0x000040, -1, 64);
      }
    // Sides are picked by their enum values, because the record's order differs from the order of
    // the arrays.
    const int L = int(Border::bLeft), T = int(Border::bTop), R = int(Border::bRight),
              B = int(Border::bBottom);
    // Four bits per side: line code 1 on all four gives 0x1111.
    put16(10, uint32_t(sideStyle[L]) | (uint32_t(sideStyle[R]) << 4) |
                  (uint32_t(sideStyle[T]) << 8) | (uint32_t(sideStyle[B]) << 12));
    put16(12, uint32_t(sideColor[L] & 0x7F) | (uint32_t(sideColor[R] & 0x7F) << 7));
    uint32_t colors = uint32_t(sideColor[T] & 0x7F) | (uint32_t(sideColor[B] & 0x7F) << 7);
    // Two seven-bit indexes, 65 in the low bits and 64 above: 65 + 64 * 128 = 0x2041. It stands
    // when there is no brush or both of its colours are default.
    uint16_t pattern = 0x2041;
    if (const SpreadSheetBrushHandle* brush = style->Brush();
        brush && (brush->BackgroundColor != clDefault || brush->ForegroundColor != clDefault)) {
      colors |= (1u << 25) | (uint32_t(xls::FillPatternCode(brush->Style)) << 26);
      // A solid fill is painted in the record's first colour, while the brush keeps that colour as
      // its background, so the two change places.
      const bool solid = brush->Style == SpreadSheetCellFillStyle::sscfsSolid;
      const Color first = solid ? brush->BackgroundColor : brush->ForegroundColor;
      const Color second = solid ? brush->ForegroundColor : brush->BackgroundColor;
      pattern = uint16_t((GetColorIndex(first, kNoMatch, 65, 65) & 0x7F) |
                         ((GetColorIndex(second, kNoMatch, 64, 64) & 0x7F) << 7));
    }
    put32(14, colors);
    put16(18, pattern);
  }
  record_.BeginWrite(xls::kXF);
  writer_.WriteBlock(xf, sizeof xf);
  record_.EndWrite(workbookData_);
  if (checkedXFs_ < kXlsMaxCheckedXFs) {
    XlsCrc().Add(xfChecksum_, xf, sizeof xf);
    ++checkedXFs_;
  }
  // One entry per record, in record order, so the position in allStyles_ is the XF index that
  // WriteExtendedXF needs. The default style appears many times.
  allStyles_.push_back(style);
  // The default style has many records, yet cells must refer to 15, the one written for them.
  styles_[style] = style == SpreadSheet()->CellStyles().DefaultStyle() ? 15 : uint16_t(styleID_);
  ++styleID_;
}

void SpreadSheetXLSWriter::WriteStyles() {
  SpreadSheetCellStyles& styles = SpreadSheet()->CellStyles();
  SpreadSheetCellStyleHandle* defaultStyle = styles.DefaultStyle();
  constexpr int32_t kTemplateFormats[] = {9, 44, 43};
  // Records 0 to 20 have fixed roles: 15 is the default cell format, and 18, 19 and 20 carry
  // number formats 9, 44 and 43. WriteBuiltInStyles refers to these positions, so nothing may be
  // inserted before them.
  for (int i = 0; i <= 20; ++i)
    WriteXF(defaultStyle, i == 15, i >= 18 ? kTemplateFormats[i - 18] : -1);
  WriteXF(defaultStyle, true, -1);
  // In the order the sheets first use them (the bucket order follows keys that fold in the
  // addresses of the styles' parts; the order they were made follows the edits).
  for (SpreadSheetCellStyleHandle* style : stylesInUse_)
    if (style != defaultStyle) WriteXF(style, true, -1);
  styles_[defaultStyle] = 15;
  // Written after the last XF, since only then are the checksum and the count final.
  record_.BeginWrite(xls::kXFCRC);
  writer_.WriteWord(0x087C);
  writer_.WriteWord(0);
  writer_.WriteInteger(0);
  writer_.WriteInteger(0);
  writer_.WriteWord(0);
  writer_.WriteWord(uint16_t(std::min<uint32_t>(styleID_, kXlsMaxCheckedXFs)));
  writer_.WriteInteger(int32_t(xfChecksum_));
  record_.EndWrite(workbookData_);
  for (size_t i = 0; i < allStyles_.size() && i < kXlsMaxCheckedXFs; ++i)
    WriteExtendedXF(uint16_t(i), allStyles_[i]);
}

// Adds to the XF at this index what its own fields cannot hold: exact colours and large indents.
// It reads palette_, so the palette must be final by now.
void SpreadSheetXLSWriter::WriteExtendedXF(uint16_t index, SpreadSheetCellStyleHandle* style) {
  record_.BeginWrite(xls::kXFExt);
  writer_.WriteWord(0x087D);
  writer_.WriteWord(0);
  writer_.WriteInteger(0);
  writer_.WriteInteger(0);
  writer_.WriteWord(0);
  writer_.WriteWord(index);
  writer_.WriteWord(0);
  // The number of properties is known only at the end, so its place is kept and filled in by
  // SetWord.
  const size_t countField = writer_.Position();
  writer_.WriteWord(0);
  uint16_t count = 0;
  // A colour whose palette entry is only near it keeps its exact value.
  const auto color = [&](uint16_t type, Color c) {
    if (!XlsHasColor(c)) return;
    const uint16_t i = GetColorIndex(c, kNoMatch, -1, -1);
    const uint32_t rgb = XlsRgbOf(c & 0xFFFFFF);
    if (i >= 8 && i < 64 && palette_[i - 8] == rgb) return;
    writer_.WriteWord(type);
    // The size includes the type and size words: 4 bytes of those, 4 for colour kind and tint, 4
    // for the colour and 8 of zeros make 20.
    writer_.WriteWord(20);
    writer_.WriteWord(2);
    writer_.WriteWord(0);
    writer_.WriteByte(uint8_t(rgb >> 16));
    writer_.WriteByte(uint8_t(rgb >> 8));
    writer_.WriteByte(uint8_t(rgb));
    writer_.WriteByte(0xFF);
    writer_.WriteInteger(0);
    writer_.WriteInteger(0);
    ++count;
  };
  if (const SpreadSheetBrushHandle* brush = style->Brush()) {
    // Follows the swap in WriteXF: type 4 is the first colour and type 5 the second. For a solid
    // fill only the visible colour is written.
    if (brush->Style == SpreadSheetCellFillStyle::sscfsSolid) {
      color(4, brush->BackgroundColor);
    } else {
      color(4, brush->ForegroundColor);
      color(5, brush->BackgroundColor);
    }
  }
  if (style->Font()) color(13, style->Font()->Color);
  if (const SpreadSheetBordersHandle* b = style->Borders()) {
    const std::pair<uint16_t, Border> sides[] = {
        {7, Border::bTop}, {9, Border::bLeft}, {10, Border::bRight}, {8, Border::bBottom}};
    for (const auto& [type, side] : sides)
      if (!b->BorderIsAuto[int(side)]) color(type, b->BorderColor[int(side)]);
  }
  if (const uint16_t indent = IndentUnits(style->AlignHorzIndent()); indent >= 15) {
    writer_.WriteWord(15);
    // Three words, 6 bytes, with the type and size words counted.
    writer_.WriteWord(6);
    writer_.WriteWord(indent);
    ++count;
  }
  // A format with nothing to add gets no record at all.
  if (count == 0) return record_.Cancel();
  writer_.SetWord(countField, count);
  record_.EndWrite(workbookData_);
}

void SpreadSheetXLSWriter::WriteBuiltInStyles() {
  // Pairs of XF index and built-in style id. The indexes rely on the order in WriteStyles: 18 is
  // percent, 19 currency, 20 comma, and 0 the normal style.
  const std::pair<uint16_t, uint8_t> styles[] = {{20, 3}, {20, 6}, {19, 4},
                                                 {19, 7}, {0, 0},  {18, 5}};
  for (const auto& [xf, id] : styles) {
    record_.BeginWrite(xls::kStyle);
    // The top bit marks a built-in style, so XF 20 is written as 0x8014.
    writer_.WriteWord(uint16_t(0x8000 | xf));
    writer_.WriteByte(id);
    writer_.WriteByte(0xFF);
    record_.EndWrite(workbookData_);
  }
}

// Writes only the body, the count and then four bytes per colour; beginning and ending the record
// is left to the caller.
void SpreadSheetXLSWriter::WritePalette() {
  writer_.WriteWord(uint16_t(palette_.size()));
  for (uint32_t rgb : palette_) {
    writer_.WriteByte(uint8_t(rgb >> 16));
    writer_.WriteByte(uint8_t(rgb >> 8));
    writer_.WriteByte(uint8_t(rgb));
    writer_.WriteByte(0);
  }
}

}  // namespace qv::sheet
