// The conditional formats of the XLS reader: CONDFMT groups, the cell-value and formula
// rules of CF records with their differential formats, and CFEX's activity, stop-if-true
// and extended formats for the rule it names.
#include "spreadsheet/formats/xls/xls_reader_conditional.h"

#include <algorithm>

#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/xls/xls_formula_reader.h"
#include "spreadsheet/formats/xls/xls_reader.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/hash_table.h"
#include "spreadsheet/styles/style_handles.h"
#include "spreadsheet/values/areas_and_vectors.h"

namespace qv::sheet {

// Conditional formats are built up over successive records, with conditionalRules_ holding the
// state between them. ReadCondFmt opens a group with its areas, ReadCF adds rules to the latest
// group and to the sheet, and ReadCFEx later finds a rule by group id and position and changes it.
// Both rule handlers read the optional format parts into an XlsDifferentialFormat, and
// DifferentialStyle fills the gaps from its base style. The format must be read in full before the
// formulas or the extension list, because these start where it ends. Without a current sheet the
// three handlers do nothing.
SpreadSheetXLSConditionalFormattingRules::Group& SpreadSheetXLSConditionalFormattingRules::Add(
    uint16_t id) {
  groups_.push_back(Group{id, {}, {}});
  return groups_.back();
}

// Searched from the back, so when an id occurs twice the group added last is found; null when
// there is none.
SpreadSheetXLSConditionalFormattingRules::Group* SpreadSheetXLSConditionalFormattingRules::Get(
    uint16_t id) {
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
    if (it->ID == id) return &*it;
  return nullptr;
}

// The parts a differential format gives; where it gives none, those of the style it
// applies to (the default style for a CF, the rule's for a CFEX).
struct XlsDifferentialFormat {
  // Must be set before the format is read, since the readers and DifferentialStyle dereference it.
  // The other members stay null for parts the record does not give.
  const SpreadSheetCellStyleHandle* Base = nullptr;
  SpreadSheetFontHandle* Font = nullptr;
  SpreadSheetFormatHandle* Format = nullptr;
  SpreadSheetBordersHandle* Borders = nullptr;
  SpreadSheetBrushHandle* Brush = nullptr;
};

namespace {

// Each bit says that a block is present. The blocks follow the six-byte header in the order of
// these constants, so a present block must be consumed even where its content is not used.
constexpr uint32_t kXlsDxfNumber = 1u << 25, kXlsDxfFont = 1u << 26, kXlsDxfAlignment = 1u << 27,
                   kXlsDxfBorders = 1u << 28, kXlsDxfPattern = 1u << 29,
                   kXlsDxfProtection = 1u << 30;

}  // namespace

void SpreadSheetXLSReader::KeepItem(HashTableItem* item) {
  item->AddRef();
  kept_.push_back(item);
}

void SpreadSheetXLSReader::ReadCondFmt() {
  if (!currentSheet_) return;
  if (!conditionalRules_)
    conditionalRules_ = std::make_unique<SpreadSheetXLSConditionalFormattingRules>();
  // The id is the second word without its lowest bit: a word of 7 gives id 3, the value a CFEX
  // then names.
  SpreadSheetXLSConditionalFormattingRules::Group& group =
      conditionalRules_->Add(uint16_t(reader_->WordAt(2) >> 1));
  // The group has already been added here, but without areas, so the CF records that follow meet
  // an empty group and are ignored instead of joining the group before it.
  if (reader_->WordAt(0) == 0) return;
  reader_->Seek(12);
  const uint16_t count = reader_->ReadWord();
  // Eight bytes per area, asked for before the first is read: three areas need 24 bytes after the
  // count.
  reader_->Need(size_t(count) * 8);
  for (uint16_t i = 0; i < count; ++i) {
    // The record gives both rows before both columns, while Area takes left, top, right, bottom.
    // The reads advance the position, so their order matters.
    const int32_t top = reader_->ReadWord(), bottom = reader_->ReadWord();
    // Columns beyond the format's last are brought back to it.
    const int32_t left = std::min<int32_t>(reader_->ReadWord(), xls::kLastColumn);
    const int32_t right = std::min<int32_t>(reader_->ReadWord(), xls::kLastColumn);
    // Inverted areas are dropped. One lying wholly beyond the last column has both its sides
    // brought to that column and stays as an area one column wide.
    if (top <= bottom && left <= right) group.Areas.push_back(Area{left, top, right, bottom});
  }
}

void SpreadSheetXLSReader::ReadCF() {
  if (!currentSheet_ || !conditionalRules_) return;
  SpreadSheetXLSConditionalFormattingRules::Group* group = conditionalRules_->Last();
  // No entry is added to Rules for a group without areas, so a CFEX for it finds no rule at its
  // index either.
  if (!group || group->Areas.empty()) return;
  using Operator = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
  // Indexed by the operator byte less one: 5 gives entry 4, greater than. The range check on op
  // below keeps the index within the eight entries.
  static constexpr Operator kOperators[] = {Operator::cicoBetween,
                                            Operator::cicoNotBetween,
                                            Operator::cicoEqual,
                                            Operator::cicoNotEqual,
                                            Operator::cicoGreaterThan,
                                            Operator::cicoLessThan,
                                            Operator::cicoGreaterThanOrEqual,
                                            Operator::cicoLessThanOrEqual};
  const uint8_t type = reader_->ByteAt(0), op = reader_->ByteAt(1);
  // Byte lengths of the two formulas, which lie behind the differential format; zero means the
  // formula is absent.
  const uint16_t sizes[2] = {reader_->WordAt(2), reader_->WordAt(4)};
  SpreadSheetConditionalFormattingRuleClass kind = nullptr;
  if (type == 1 && op >= 1 && op <= 8) kind = &SpreadSheetConditionalFormattingRuleCellIs::Create;
  if (type == 2) kind = &SpreadSheetConditionalFormattingRuleExpression::Create;
  // The null keeps the place of the rule, as CFEX counts CF records by position: with the second
  // of three not supported, index 2 must still reach the third.
  if (!kind) {
    group->Rules.push_back(nullptr);  // a kind this model has no rule for
    return;
  }
  reader_->Seek(6);
  XlsDifferentialFormat format;
  format.Base = CellStyles().DefaultStyle();
  // Read before the rule is added to the sheet, so an exception from a damaged format leaves no
  // half-made rule in the list.
  ReadDifferentialFormat(format);
  SpreadSheetConditionalFormatting& list = currentSheet_->ConditionalFormatting();
  // Both kinds that reach this line derive from the expression rule, which makes this cast valid
  // and the one in ReadCFEx too.
  auto* rule = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(list.Add(kind));
  group->Rules.push_back(rule);
  SpreadSheetAreaList areas;
  areas.Assign(group->Areas);
  // The areas must be set before the formulas are read: ReadConditionalFormula takes its anchor
  // cell from them.
  rule->SetAreas(areas);
  if (auto* cellIs = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(rule))
    cellIs->SetComparisonOperator(kOperators[op - 1]);
  rule->Style().SetHandle(DifferentialStyle(format));
  // The formulas after the format, relative to the areas' top-left cell.
  size_t at = reader_->Position();
  for (int32_t slot = 0; slot < 2; ++slot) {
    if (sizes[slot] == 0) continue;
    reader_->Seek(at);
    // The span below is made from a bare pointer, so the bytes have to be checked first. With the
    // format ending at 40 and sizes 5 and 7, the formulas take bytes 40 to 44 and 45 to 51.
    reader_->Need(sizes[slot]);
    const std::span<const uint8_t> tokens(record_->Data().data() + at, sizes[slot]);
    ReadConditionalFormula(*rule, slot, tokens);
    at += sizes[slot];
  }
}

void SpreadSheetXLSReader::ReadCFEx() {
  if (!currentSheet_ || !conditionalRules_ || reader_->Size() < 26) return;
  // A CF extension (not a CF12's) for the rule at its index in the CONDFMT of its id.
  if (reader_->WordAt(0) != xls::kCFEx || reader_->IntegerAt(12) != 0) return;
  SpreadSheetXLSConditionalFormattingRules::Group* group =
      conditionalRules_->Get(reader_->WordAt(16));
  // The position among the group's CF records, counted from zero. A null entry there is a rule not
  // supported or already removed.
  const uint16_t index = reader_->WordAt(18);
  if (!group || index >= group->Rules.size() || !group->Rules[index]) return;
  auto* rule = static_cast<SpreadSheetConditionalFormattingRuleExpression*>(group->Rules[index]);
  const uint8_t options = reader_->ByteAt(24);
  if (!(options & 1)) {
    // An inactive rule formats nothing.
    currentSheet_->ConditionalFormatting().Remove(rule);
    // The entry is cleared and not erased: the indexes of the rules after it stay valid, and a
    // second CFEX for this one does not touch the removed rule.
    group->Rules[index] = nullptr;
    return;
  }
  rule->SetStopIfTrue(options & 2);
  // Byte 25 says whether a format follows. Its size takes bytes 26 to 29, hence the second check,
  // as the first one covered only 26 bytes.
  if (reader_->ByteAt(25) != 1 || reader_->Size() < 30) return;
  const uint32_t size = reader_->IntegerAt(26);
  if (size == 0) return;
  reader_->Seek(30);
  XlsDifferentialFormat format;
  // The style ReadCF gave the rule is the base here, so parts this record leaves out keep what the
  // CF record set.
  format.Base = rule->Style().Handle();
  ReadDifferentialFormat(format);
  // An extension list after the format: 6 reserved bytes, a count, the properties.
  if (reader_->Position() - 30 + 8 < size && reader_->Remaining() >= 8) {
    // The size counts from offset 30. With the format ending at 70, a size of 60 passes since 40 +
    // 8 < 60; a size of 48 would leave nothing after the eight-byte list header, and the list is
    // not read.
    reader_->Skip(6);
    ReadDifferentialFormatExtension(format);
  }
  rule->Style().SetHandle(DifferentialStyle(format));
}

// Leaves the reader just behind the last block, where the callers expect the formulas or the
// extension list. Changes are made to a clone of the base's part, and the handle the Add call
// returns is the one used afterwards.
void SpreadSheetXLSReader::ReadDifferentialFormat(XlsDifferentialFormat& format) {
  SpreadSheetCellStyles& styles = CellStyles();
  const SpreadSheetCellStyleHandle& base = *format.Base;
  const uint32_t flags = reader_->ReadInteger();
  const uint16_t more = reader_->ReadWord();
  if (flags & kXlsDxfNumber) {
    if (more & 1) {
      // A code of its own: the structure's size, then the code.
      const size_t start = reader_->Position();
      const uint16_t size = reader_->ReadWord();
      const core::String code = reader_->ReadLongString();
      // The size counts from its own first byte. From a start of 12 with size 20 reading resumes
      // at 32 even if the string ended at 30; a string that ran on to 35 is not read again in
      // part.
      reader_->Seek(std::max(reader_->Position(), start + size));
      format.Format = AddNumberFormat(code, -1);
      KeepItem(format.Format);
    } else {
      reader_->Skip(1);
      const uint8_t id = reader_->ReadByte();
      // The workbook's own FORMAT records take precedence over the predefined format of the same
      // id.
      const auto known = numberFormats_.find(id);
      format.Format = known != numberFormats_.end()
                          ? known->second
                          : styles.Formats().PredefinedFormats().GetFormatHandleByID(id);
    }
  }
  if (flags & kXlsDxfFont) {
    const size_t at = reader_->Position();
    // The font block has a fixed 118 bytes. Its fields are read at offsets from its start, and the
    // seek at the end passes it whole whatever was used.
    reader_->Need(118);
    SpreadSheetFontHandle* font = base.Font()->Clone();
    const uint8_t length = reader_->ByteAt(at);
    // Any other length leaves the base font's name.
    if (length > 0 && length <= 32) {
      reader_->Seek(at + 2);
      font->Name = reader_->ReadString(reader_->ByteAt(at + 1), length);
    }
    const int32_t height = int32_t(reader_->IntegerAt(at + 64));
    // Twentieths of a point, rounded to whole points and at least 1: 220 gives 11, 210 gives 11
    // (10.5 rounded up), 5 gives 1. Zero or a negative value keeps the base size.
    if (height > 0) font->Size = std::max(1, int32_t(std::lround(height / 20.0)));
    const uint32_t style = reader_->IntegerAt(at + 68), unchanged = reader_->IntegerAt(at + 88);
    const auto set = [font](FontStyle s, bool on) {
      font->Style = on ? uint8_t(font->Style | uint8_t(s)) : uint8_t(font->Style & ~uint8_t(s));
    };
    // A set bit in unchanged means the format says nothing of that style, so the base's italic or
    // strikeout stays.
    if (!(unchanged & 0x02)) set(FontStyle::fsItalic, style & 0x02);
    if (!(unchanged & 0x80)) set(FontStyle::fsStrikeOut, style & 0x80);
    // Bold and underline each have a whole integer of their own as the unchanged mark. Weight 700
    // is bold, 400 is not, and every underline kind becomes the one underline style.
    if (reader_->IntegerAt(at + 100) == 0) set(FontStyle::fsBold, reader_->WordAt(at + 72) > 400);
    if (reader_->IntegerAt(at + 96) == 0)
      set(FontStyle::fsUnderline, reader_->ByteAt(at + 76) != 0);
    const int32_t color = int32_t(reader_->IntegerAt(at + 80));
    // A negative index means no colour is given. An index that resolves to the default colour also
    // leaves the base font's colour.
    if (color >= 0 && GetColor(uint32_t(color)) != clDefault)
      font->Color = GetColor(uint32_t(color));
    format.Font = AddFont(font);
    KeepItem(format.Font);
    reader_->Seek(at + 118);
  }
  // Alignment is not applied, but its eight bytes must be passed for the blocks after it to be
  // read from the right place.
  if (flags & kXlsDxfAlignment) reader_->Skip(8);
  if (flags & kXlsDxfBorders) {
    // Four bits of line style and seven of colour index per side: line styles 0x0021 give left 1
    // and right 2, side colours 0x0488 give left 8 and right 9.
    const uint16_t lineStyles = reader_->ReadWord(), sideColors = reader_->ReadWord();
    const uint32_t verticalColors = reader_->ReadInteger();
    SpreadSheetBordersHandle* borders = base.Borders()->Clone();
    // Each side that the not-included bits (10 left, 11 right, 12 top, 13 bottom) leave.
    const struct {
      Border Side;
      uint32_t Unchanged, Style, Color;
    } sides[] = {
        {Border::bLeft, 1u << 10, lineStyles & 0x0Fu, sideColors & 0x7Fu},
        {Border::bRight, 1u << 11, (lineStyles >> 4) & 0x0Fu, (sideColors >> 7) & 0x7Fu},
        {Border::bTop, 1u << 12, (lineStyles >> 8) & 0x0Fu, verticalColors & 0x7Fu},
        {Border::bBottom, 1u << 13, (lineStyles >> 12) & 0x0Fu, (verticalColors >> 7) & 0x7Fu},
    };
    for (const auto& side : sides) {
      // A side not included keeps both the line and the colour of the base.
      if (flags & side.Unchanged) continue;
      borders->BorderStyle[size_t(side.Side)] = xls::BorderStyleFromCode(uint8_t(side.Style));
      borders->BorderColor[size_t(side.Side)] = GetColor(side.Color);
    }
    format.Borders = AddBorders(borders);
  }
  if (flags & kXlsDxfPattern) {
    const uint16_t pattern = reader_->ReadWord(), colors = reader_->ReadWord();
    SpreadSheetBrushHandle* brush = base.Brush()->Clone();
    SpreadSheetCellFillStyle fill;
    // A pattern not included (bit 16) is a solid fill of the colours given.
    const uint8_t code = flags & (1u << 16) ? 1 : uint8_t(pattern >> 10);
    // A pattern code with no matching fill style leaves the clone equal to the base brush, colours
    // included.
    if (xls::FillStyleFromPattern(code, fill)) {
      brush->Style = fill;
      // Two seven-bit indexes: 0x200A is background 64, the default colour, and foreground 10,
      // palette entry 2. On a solid fill the swap below then makes that palette colour the
      // background.
      const uint32_t background = (colors >> 7) & 0x7F, foreground = colors & 0x7F;
      if (!(flags & (1u << 18)))
        brush->BackgroundColor = background > 64    ? 0xFF000005
                                 : background == 64 ? clDefault
                                                    : GetColor(background);
      if (!(flags & (1u << 17)))
        brush->ForegroundColor = foreground == 65 ? clDefault : GetColor(foreground);
      // A differential format's solid fill is its background colour; some writers give it
      // as the foreground.
      if (fill == SpreadSheetCellFillStyle::sscfsSolid && brush->BackgroundColor == clDefault &&
          brush->ForegroundColor != clDefault)
        std::swap(brush->BackgroundColor, brush->ForegroundColor);
    }
    format.Brush = AddBrush(brush);
  }
  // Protection is passed over like alignment, so that the position ends behind the format.
  if (flags & kXlsDxfProtection) reader_->Skip(2);
}

void SpreadSheetXLSReader::ReadDifferentialFormatExtension(XlsDifferentialFormat& format) {
  const SpreadSheetCellStyleHandle& base = *format.Base;
  const uint16_t count = reader_->ReadWord();
  size_t at = reader_->Position();
  // The count alone is not relied on: the loop also ends when no whole property header is left in
  // the record.
  for (uint16_t i = 0; i < count && at + 4 <= reader_->Size(); ++i) {
    const uint16_t type = reader_->WordAt(at), size = reader_->WordAt(at + 2);
    // The size includes the four-byte header. A smaller one would put the next property inside
    // this header, and zero would never advance.
    if (size < 4) break;
    // Colours: a palette index, red, green and blue, or a theme colour with its tint.
    if ((type == 4 || type == 5 || type == 13 || (type >= 7 && type <= 10)) &&
        at + 12 <= reader_->Size()) {
      const uint16_t kind = reader_->WordAt(at + 4);
      const uint32_t value = reader_->IntegerAt(at + 8);
      uint32_t color = clDefault;
      if (kind == 1) color = GetColor(value);
      if (kind == 2) color = value & 0xFFFFFF;
      if (kind == 3 && !ThemeColor(value, int16_t(reader_->WordAt(at + 6)), color))
        color = clDefault;
      // The default colour stands for no usable value here, such as an unknown kind or a theme
      // index outside the theme; the property then changes nothing.
      if (color != clDefault) {
        if (type == 13) {
          // Starts from the font gathered so far and falls back to the base only when there is
          // none, so the colour is added to the bold or size already read. Fill and borders below
          // work alike.
          SpreadSheetFontHandle* font = (format.Font ? format.Font : base.Font())->Clone();
          font->Color = color;
          format.Font = AddFont(font);
          KeepItem(format.Font);
        } else if (type == 4 || type == 5) {
          SpreadSheetBrushHandle* brush = (format.Brush ? format.Brush : base.Brush())->Clone();
          (type == 5 ? brush->BackgroundColor : brush->ForegroundColor) = color;
          // A solid fill shows its background colour, so a foreground given alone is moved there,
          // as in ReadDifferentialFormat.
          if (brush->Style == SpreadSheetCellFillStyle::sscfsSolid &&
              brush->BackgroundColor == clDefault)
            std::swap(brush->BackgroundColor, brush->ForegroundColor);
          format.Brush = AddBrush(brush);
        } else {
          const Border side = type == 7   ? Border::bTop
                              : type == 8 ? Border::bBottom
                              : type == 9 ? Border::bLeft
                                          : Border::bRight;
          SpreadSheetBordersHandle* borders =
              (format.Borders ? format.Borders : base.Borders())->Clone();
          // Only the colour is replaced; the line style stays as the format or the base gave it.
          borders->BorderColor[size_t(side)] = color;
          format.Borders = AddBorders(borders);
        }
      }
    }
    // Advances by the stated size, so properties of other types are stepped over without being
    // understood.
    at += size;
  }
}

SpreadSheetCellStyleHandle* SpreadSheetXLSReader::DifferentialStyle(
    const XlsDifferentialFormat& format) {
  const SpreadSheetCellStyleHandle& base = *format.Base;
  SpreadSheetCellStyleHandle* style = CellStyles().CreateStyle(
      format.Font ? format.Font : base.Font(), format.Format ? format.Format : base.DataFormat(),
      format.Borders ? format.Borders : base.Borders(), format.Brush ? format.Brush : base.Brush());
  // From here on the handle AddCellStyle returns is used, not the one created above; it is the one
  // kept and given to the rule.
  style = AddCellStyle(style);
  KeepItem(style);
  return style;
}

}  // namespace qv::sheet
namespace qv::sheet {

void SpreadSheetXLSReader::ReadConditionalFormula(
    SpreadSheetConditionalFormattingRuleExpression& rule, int32_t slot,
    std::span<const uint8_t> tokens) {
  // Read at the areas' top-left cell, then given to the rule as its text (parsed there
  // against the same cell); a formula that cannot be read leaves the slot empty.
  const Area area = rule.GetArea();
  // The anchor is held within the sheet's limits, since the reader and the expression resolve
  // relative references from it.
  const int32_t row = std::clamp(area.Top, 0, kMaxRowIndex);
  const int32_t column = std::clamp(area.Left, 0, kMaxColumnIndex);
  // One formula that raises a core::Exception costs only its own slot; the rule, its style and the
  // rest of the load go on.
  try {
    SpreadSheetConditionalFormattingExpression expression(rule.Owner());
    // The expression gets the same cell the token reader is given below, so that relative
    // references come out in the text as they were meant.
    expression.SetAnchor(row, column);
    XLSFormulaReader reader(*this);
    // Set before reading, as it tells which sheet the formula belongs to while the reader calls
    // back into this object for names and sheet links.
    formulaScope_ = currentSheet_;
    if (reader.Read(expression, tokens, tokens.size(), row, column))
      rule.SetExpressionText(slot, expression.AsText());
  } catch (const core::Exception&) {
    // A formula the rule refuses leaves the slot empty.
  }
}

}  // namespace qv::sheet
