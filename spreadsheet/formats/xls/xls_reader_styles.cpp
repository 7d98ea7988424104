// The formatting records of the XLS reader: fonts, number formats, cell formats and the
// palette, collected as read and turned into interned style handles when the first sheet
// starts.
#include <algorithm>
#include <cmath>

#include "platform/fonts/font_description.h"
#include "platform/graphics/color.h"
#include "platform/storage/zip_archive.h"
#include "spreadsheet/formats/common/format_helpers.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xlsx/xlsx_drawingml.h"
#include "spreadsheet/formats/xlsx/xlsx_package.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/hash_table.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/column_width_helper.h"

namespace qv::sheet {

namespace {

// The system's window colour (a system colour of the platform's colour values).
constexpr Color kXlsWindowColor = 0xFF000005;

}  // namespace

// Takes a reference on the handle and notes it in kept_, one entry for each reference. Null passes
// through, and the handle is returned, so a call can wrap the expression that makes it.
template <class T>
T* SpreadSheetXLSReader::Keep(T* handle) {
  if (handle) {
    handle->AddRef();
    kept_.push_back(handle);
  }
  return handle;
}

// Palette numbers start at 8, so index 10 is palette_[2]. The subtraction is signed so that 0 to 7
// turn negative instead of wrapping; they and numbers past the palette give clDefault.
uint32_t SpreadSheetXLSReader::GetColor(uint32_t index) const {
  const int64_t i = int64_t(index) - 8;
  return i >= 0 && i < int64_t(palette_.size()) ? palette_[size_t(i)] : clDefault;
}

// An index past the list falls back to the first style. With no styles loaded the result is null,
// which callers must test.
SpreadSheetCellStyleHandle* SpreadSheetXLSReader::StyleAt(uint32_t xf) const {
  if (styles_.empty()) return nullptr;
  return xf < styles_.size() ? styles_[xf] : styles_[0];
}

// Made on first use without a font. PrepareCommonData replaces the object when the workbook has
// fonts, so a reference must not be held across that call.
SpreadSheetExcelColumnWidthHelper& SpreadSheetXLSReader::ColumnWidthHelper() {
  if (!columnWidthHelper_)
    columnWidthHelper_ = std::make_unique<SpreadSheetExcelColumnWidthHelper>();
  return *columnWidthHelper_;
}

// Only collects values. The handle waits for PrepareCommonData, because the colour is a palette
// number and the palette may be read later.
void SpreadSheetXLSReader::ReadFont() {
  Font f;
  // Sizes are in twentieths of a point and rounded to whole points: 210 is 10.5 and becomes 11.
  f.Size = int32_t(std::lround(reader_->WordAt(0) / 20.0));
  const uint16_t options = reader_->WordAt(2);
  if (options & 0x02) f.Style |= uint8_t(FontStyle::fsItalic);
  if (options & 0x08) f.Style |= uint8_t(FontStyle::fsStrikeOut);
  f.Color = reader_->WordAt(4);
  if (reader_->WordAt(6) != 400) f.Style |= uint8_t(FontStyle::fsBold);
  f.Script = reader_->WordAt(8);
  if (reader_->ByteAt(10) != 0) f.Style |= uint8_t(FontStyle::fsUnderline);
  f.Charset = reader_->ByteAt(12);
  if (f.Charset == 0) f.Charset = 1;
  reader_->Seek(14);
  f.Name = reader_->ReadShortString();
  fonts_.push_back(std::move(f));
}

void SpreadSheetXLSReader::ReadFormat() {
  const uint16_t id = reader_->WordAt(0);
  // Format codes are at most 255 characters: the count's low byte.
  const uint8_t count = reader_->ByteAt(2);
  reader_->Seek(5);
  const core::String code = reader_->ReadString(reader_->ByteAt(4), count);
  // A second record with the same id takes over the entry; the earlier handle stays referenced
  // through kept_.
  numberFormats_[id] = Keep(AddNumberFormat(code, id));
}

// The fields are stored packed and taken apart in PrepareCommonData. The order of xfs_ matters:
// ReadXFExt and StyleAt find a format by its position.
void SpreadSheetXLSReader::ReadXF() {
  XF xf;
  xf.Font = reader_->WordAt(0);
  xf.Format = reader_->WordAt(2);
  xf.Flags = reader_->WordAt(4);
  xf.Alignments = reader_->WordAt(6);
  xf.Indents = reader_->WordAt(8);
  xf.BordersStyle = reader_->WordAt(10);
  xf.LeftRightBorders = reader_->WordAt(12);
  xf.TopBottomBordersAndFill = reader_->IntegerAt(14);
  xf.FillColors = reader_->WordAt(18);
  xfs_.push_back(xf);
}

// Adds exact colours and an indent to an XF that has already been read; an index without one is
// ignored. Values go into Extended under their type number, where a negative entry means not
// given.
void SpreadSheetXLSReader::ReadXFExt() {
  const uint16_t index = reader_->WordAt(14);
  if (index >= xfs_.size()) return;
  XF& xf = xfs_[index];
  const uint16_t count = reader_->WordAt(18);
  size_t at = 20;
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t type = reader_->WordAt(at), size = reader_->WordAt(at + 2);
    // The size counts its own four-byte header. A size of 0 would leave the loop on the same
    // property, and 1 to 3 would land inside the header.
    if (size < 4) XlsCorrupted();
    switch (type) {
      case 4:
      case 5:
      case 7:
      case 8:
      case 9:
      case 10:
      case 13: {
        // A colour: a palette index or red, green and blue (theme colours leave the XF's).
        const uint16_t kind = reader_->WordAt(at + 4);
        if (kind == 1) xf.Extended[type] = GetColor(reader_->IntegerAt(at + 8));
        if (kind == 2) xf.Extended[type] = reader_->IntegerAt(at + 8) & 0xFFFFFF;
        uint32_t theme = 0;
        // The theme index is at 8 and the signed tint at 6. When the index is not in the theme,
        // the entry stays unset and the XF's own colour holds.
        if (kind == 3 &&
            ThemeColor(reader_->IntegerAt(at + 8), int16_t(reader_->WordAt(at + 6)), theme))
          xf.Extended[type] = theme;
        break;
      }
      case 15:
        xf.Extended[type] = reader_->WordAt(at + 4);
        break;
      default:
        break;
    }
    // Moving by the stated size steps over types that are not handled.
    at += size;
  }
}

void SpreadSheetXLSReader::ReadTheme() {
  // After the future-record header and the theme version: a ZIP package of the theme.
  if (reader_->Size() <= 16) return;
  std::vector<uint8_t> bytes(record_->Data().begin() + 16, record_->Data().end());
  constexpr char16_t kPart[] = u"theme/theme/theme1.xml";
  try {
    platform::storage::ZipArchiveReader zip(std::move(bytes));
    const int32_t entry = zip.Find(kPart);
    XlsxPartWalker walker(entry >= 0 ? zip.Extract(entry) : std::vector<uint8_t>{}, kPart);
    XLSXReaderThemeData theme;
    if (walker.ReadRoot()) XlsxReadTheme(walker, theme, [](StringView) {});
    // The list is replaced only when the part gave colours, so an empty theme does not wipe the
    // present ones.
    if (!theme.Colors.empty()) themeColors_.assign(theme.Colors.begin(), theme.Colors.end());
  } catch (const core::Exception&) {
    // No theme package: the default theme's colours stay.
  }
}

bool SpreadSheetXLSReader::ThemeColor(uint32_t index, int16_t tint, uint32_t& color) const {
  if (index >= themeColors_.size()) return false;
  // The first two entries become system colours whatever the theme says. Such a value is not a
  // plain RGB, so ColorToRGB has to resolve it before a tint can be applied.
  color = index == 0 ? 0xFF000005u : index == 1 ? 0xFF000008u : themeColors_[index];
  // A tint of 32767 stands for 1.0, so 16384 is about 0.5. Zero is left out, which keeps a system
  // colour as such.
  if (tint != 0)
    color =
        SpreadSheetColorHelper::ApplyTint(platform::graphics::ColorToRGB(color), tint / 32767.0);
  return true;
}

void SpreadSheetXLSReader::ReadPalette() {
  const uint16_t count = reader_->ReadWord();
  reader_->Need(size_t(count) * 4);
  std::vector<uint32_t> palette;
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t r = reader_->ReadByte(), g = reader_->ReadByte(), b = reader_->ReadByte();
    reader_->ReadByte();
    // Red goes into the lowest byte: 255, 128, 0 becomes 0x0080FF. The fourth byte of each entry
    // is read and dropped.
    palette.push_back(uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16));
  }
  palette_ = palette;
  CellStyles().Palette.assign(palette.begin(), palette.end());
}

// Turns the collected records into handles. Fonts go first, since the width helper, the styles and
// the string runs need their handles. It must run once: styles_ is appended to, not cleared, so a
// second run would add each style again.
void SpreadSheetXLSReader::PrepareCommonData() {
  commonDataReady_ = true;
  SpreadSheetCellStyles& cellStyles = CellStyles();
  for (Font& f : fonts_) {
    SpreadSheetFontHandle* font = cellStyles.Fonts().CreateFont();
    font->Name = f.Name.empty() ? font->Name : f.Name;
    font->Size = f.Size;
    font->Style = f.Style;
    font->Script = f.Script == 1   ? SpreadSheetFontScript::fsSuperscript
                   : f.Script == 2 ? SpreadSheetFontScript::fsSubscript
                                   : SpreadSheetFontScript::fsNone;
    font->Charset = f.Charset;
    font->Color = f.Color == 0x7FFF ? clDefault : GetColor(f.Color);
    f.Handle = Keep(AddFont(font));
  }
  if (!fonts_.empty()) {
    platform::fonts::FontDescription description;
    description.Name = fonts_[0].Handle->Name;
    description.SizeInPoints = float(fonts_[0].Handle->Size);
    description.Bold = HasStyle(fonts_[0].Handle->Style, FontStyle::fsBold);
    description.Italic = HasStyle(fonts_[0].Handle->Style, FontStyle::fsItalic);
    // Column widths are measured in digits of the first font, so the helper is built anew from it
    // before any indent below is converted to pixels.
    columnWidthHelper_ = std::make_unique<SpreadSheetExcelColumnWidthHelper>(description);
  }
  // Number 3 is position 3 and number 5 is position 4. A number past the list takes the first
  // font; null comes back only when there are no fonts. The XFs and the string runs share this
  // mapping.
  const auto fontAt = [this](uint16_t index) -> SpreadSheetFontHandle* {
    // BIFF has no font 4: the numbers above it are one higher than the list's.
    const size_t i = index > 3 ? size_t(index) - 1 : index;
    if (fonts_.empty()) return nullptr;
    return i < fonts_.size() ? fonts_[i].Handle : fonts_[0].Handle;
  };
  for (const XF& xf : xfs_) {
    SpreadSheetFormatHandle* format = nullptr;
    // The file's own format wins over a predefined one with the same id; an id found in neither
    // takes format 0.
    if (const auto it = numberFormats_.find(xf.Format); it != numberFormats_.end())
      format = it->second;
    if (!format) format = cellStyles.Formats().PredefinedFormats().GetFormatHandleByID(xf.Format);
    if (!format) format = cellStyles.Formats().PredefinedFormats().GetFormatHandleByID(0);
    // Borders: styles left, right, top, bottom by four bits; their colours by seven.
    SpreadSheetBordersHandle* borders = cellStyles.Borders().CreateBorders();
    // A BordersStyle of 0x0021 gives left 1 and right 2. A LeftRightBorders of 0x0508 gives left
    // colour 8 from the low seven bits and right colour 10 from the next seven.
    const struct {
      Border side;
      uint32_t style, color;
    } sides[] = {
        {Border::bLeft, xf.BordersStyle & 0x0Fu, xf.LeftRightBorders & 0x7Fu},
        {Border::bRight, (xf.BordersStyle >> 4) & 0x0Fu, (xf.LeftRightBorders >> 7) & 0x7Fu},
        {Border::bTop, (xf.BordersStyle >> 8) & 0x0Fu, xf.TopBottomBordersAndFill & 0x7Fu},
        {Border::bBottom, (xf.BordersStyle >> 12) & 0x0Fu,
         (xf.TopBottomBordersAndFill >> 7) & 0x7Fu},
    };
    for (const auto& side : sides) {
      borders->BorderStyle[size_t(side.side)] = xls::BorderStyleFromCode(uint8_t(side.style));
      borders->BorderColor[size_t(side.side)] = GetColor(side.color);
    }
    SpreadSheetBrushHandle* brush = cellStyles.Brushes().CreateBrush();
    SpreadSheetCellFillStyle fill;
    // The pattern is the top six bits. One without a counterpart in the model leaves the brush as
    // created, and the XF's fill colours are not used.
    if (xls::FillStyleFromPattern(uint8_t(xf.TopBottomBordersAndFill >> 26), fill)) {
      brush->Style = fill;
      const uint32_t background = (xf.FillColors >> 7) & 0x7F, foreground = xf.FillColors & 0x7F;
      brush->BackgroundColor = background > 64    ? kXlsWindowColor
                               : background == 64 ? clDefault
                                                  : GetColor(background);
      brush->ForegroundColor = foreground == 65 ? clDefault : GetColor(foreground);
      // The model paints a solid fill with its background colour.
      if (fill == SpreadSheetCellFillStyle::sscfsSolid && brush->ForegroundColor != clDefault)
        std::swap(brush->BackgroundColor, brush->ForegroundColor);
    }
    SpreadSheetFontHandle* font = fontAt(xf.Font);
    // The exact colours and indent of XFEXT over the XF's own.
    const auto ext = [&xf](int type) { return xf.Extended[size_t(type)]; };
    // Type 4 is the foreground and 5 the background. In a solid fill the exact foreground must
    // again be swapped into the background, or it would not be the colour painted.
    if (ext(4) >= 0 || ext(5) >= 0) {
      if (ext(4) >= 0) brush->ForegroundColor = Color(ext(4));
      if (ext(5) >= 0) brush->BackgroundColor = Color(ext(5));
      if (brush->Style == SpreadSheetCellFillStyle::sscfsSolid && ext(4) >= 0)
        std::swap(brush->BackgroundColor, brush->ForegroundColor);
    }
    // The type numbers do not follow the order of the sides above: 8 is the bottom, 9 the left and
    // 10 the right.
    const std::pair<int, Border> exactSides[] = {
        {7, Border::bTop}, {9, Border::bLeft}, {10, Border::bRight}, {8, Border::bBottom}};
    for (const auto& [type, side] : exactSides)
      if (ext(type) >= 0) borders->BorderColor[size_t(side)] = Color(ext(type));
    // Other XFs may use the same font handle, so the colour goes on a clone; setting it in place
    // would recolour their text too.
    if (ext(13) >= 0 && font && font->Color != Color(ext(13))) {
      SpreadSheetFontHandle* colored = font->Clone();
      colored->Color = Color(ext(13));
      font = Keep(AddFont(colored));
    }
    borders = AddBorders(borders);
    brush = AddBrush(brush);
    SpreadSheetCellStyleHandle* style = cellStyles.CreateStyle(font, format, borders, brush);
    SpreadSheetCellStates states = 0;
    states = WithState(states, SpreadSheetCellState::csLocked, xf.Flags & 0x0001);
    states = WithState(states, SpreadSheetCellState::csHidden, xf.Flags & 0x0002);
    states = WithState(states, SpreadSheetCellState::csShrinkToFit, xf.Indents & 0x0010);
    states = WithState(states, SpreadSheetCellState::csWordWrap, xf.Alignments & 0x0008);
    style->SetStates(states);
    // Three bits can hold up to 7, but the codes above 4 are brought down to 4 before the cast.
    style->SetAlignVert(SpreadSheetDataAlignVert(std::min<uint32_t>((xf.Alignments >> 4) & 7, 4)));
    const uint32_t horizontal = xf.Alignments & 7;
    // Codes 0 to 5 are cast as they stand; 6 and 7 become centred.
    style->SetAlignHorz(horizontal < 6 ? SpreadSheetDataAlignHorz(horizontal)
                                       : SpreadSheetDataAlignHorz::ssahCenter);
    // The XF has four bits for the indent, at most 15, and an exact one takes its place. The cap
    // is applied in 64 bits, before the value is narrowed.
    const int64_t indent = ext(15) >= 0 ? ext(15) : (xf.Indents & 0x0F);
    style->SetAlignHorzIndent(ColumnWidthHelper().SpacesNumberToPixels(
        static_cast<int32_t>(std::min<int64_t>(indent, kMaxAlignHorzIndent))));
    // One style is added for each XF, in order, so that StyleAt can use the XF's number as the
    // position. Skipping one would shift all that follow.
    styles_.push_back(Keep(AddCellStyle(style)));
  }
  // XF 15 is the default cell format in BIFF. With 15 formats or fewer the model's default style
  // stays.
  if (styles_.size() > 15) SpreadSheet()->DefaultCellStyle().SetHandle(styles_[15]);
  // Strings with formatting runs, now that their fonts exist.
  SpreadSheetSharedStringTable& table = StringTable();
  for (RichString& rich : richStrings_) {
    auto* s = new SpreadSheetFormattedSharedString(std::move(rich.Text));
    for (const auto& [first, fontNumber] : rich.Runs) {
      SpreadSheetFormattedSharedStringRun* run = s->Runs().Add();
      // Run positions count from 0 in the record and from 1 in the model: a run at character 4
      // starts at 5.
      run->SetStartIndex(int32_t(first) + 1);
      run->SetFontHandle(fontAt(fontNumber));
    }
    // The reference and the slot use the pointer that Add returns, which need not be the string
    // just built.
    SpreadSheetSharedString* added = table.Add(s);
    added->AddRef();
    strings_[rich.Index] = added;
  }
  richStrings_.clear();
  // ReadName only stores the formulas of names; they are parsed here, after the fonts, styles and
  // strings.
  RestoreNames();
}

}  // namespace qv::sheet
