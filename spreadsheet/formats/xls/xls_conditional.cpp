// The conditional formats of the XLS writer: expression and cell-is rules as CONDFMT and
// CF records with their differential formats against the default cell style. Other rule
// kinds (scales, data bars, icon sets, ...) have no BIFF8 form.
#include <algorithm>

#include "spreadsheet/conditionalformatting/conditional_formatting.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/formats/xls/xls_records.h"
#include "spreadsheet/formats/xls/xls_writer.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {

namespace {

// The table is indexed by the numeric value of the style, so its entries must stay in the
// enumerators' order: value 4 gives 9, for instance. A value past the end falls back to 0 instead
// of reading beyond the table.
uint8_t XlsCfBorderStyle(SpreadSheetCellBorderStyle s) {
  constexpr uint8_t kMap[] = {0, 7, 4, 11, 9, 3, 1, 12, 13, 10, 8, 2, 5, 6, 0};
  const size_t i = size_t(s);
  return i < std::size(kMap) ? kMap[i] : 0;
}

// Position matters here as in the border table, but the fallback is 1, the same code that value 0
// gets. Results go up to 18, and the caller shifts them into the top six bits of a 16-bit word.
uint8_t XlsCfFillPattern(SpreadSheetCellFillStyle s) {
  constexpr uint8_t kMap[] = {1, 3, 2, 4, 17, 18, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 15};
  const size_t i = size_t(s);
  return i < std::size(kMap) ? kMap[i] : 1;
}

uint8_t XlsCfOperator(SpreadSheetConditionalFormattingRuleCellIsComparisonOperator o) {
  using O = SpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
  switch (o) {
    case O::cicoBetween:
      return 1;
    case O::cicoNotBetween:
      return 2;
    case O::cicoEqual:
      return 3;
    case O::cicoNotEqual:
      return 4;
    case O::cicoGreaterThan:
      return 5;
    case O::cicoLessThan:
      return 6;
    case O::cicoGreaterThanOrEqual:
      return 7;
    case O::cicoLessThanOrEqual:
      return 8;
  }
  // Reached only by a value outside the enumeration; 0 is also what the record carries for a rule
  // without a comparison.
  return 0;
}

}  // namespace

// Appends a block for each part of the style that differs from the default style, in the fixed
// order font, borders, fill, and returns the flags telling a reader which blocks follow and which
// attributes are left alone. The flags belong ahead of the blocks but are known only afterwards,
// so the caller reserves room and patches them in. A style equal to the default writes nothing and
// returns 0.
uint32_t SpreadSheetXLSWriter::WriteDifferentialFormat(const SpreadSheetCellStyleHandle& style) {
  const SpreadSheetCellStyleHandle& base = *SpreadSheet()->CellStyles().DefaultStyle();
  uint32_t flags = 0;
  const SpreadSheetFontHandle* font = style.Font();
  const SpreadSheetFontHandle* baseFont = base.Font();
  // Identical pointers settle the matter at once; distinct handles with equal values are caught by
  // the field comparison, so neither case writes a font block.
  if (font && baseFont && font != baseFont &&
      (font->Name != baseFont->Name || font->Size != baseFont->Size ||
       font->Style != baseFont->Style || font->Color != baseFont->Color)) {
    flags |= 0x04000000;
    uint8_t block[118] = {};
    const auto put32 = [&block](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) block[at + i] = uint8_t(v >> (8 * i));
    };
    if (font->Name != baseFont->Name) {
      // 31 characters is the most that fits: two bytes each from offset 2 end at 2 + 62 = 64,
      // exactly where the size field starts. An unchanged name leaves the length at 0.
      const size_t length = std::min<size_t>(font->Name.size(), 31);
      block[0] = uint8_t(length);
      block[1] = 1;
      for (size_t i = 0; i < length; ++i) {
        block[2 + 2 * i] = uint8_t(font->Name[i] & 0xFF);
        block[3 + 2 * i] = uint8_t(font->Name[i] >> 8);
      }
    }
    // Heights are in twentieths of a point, so 11 points is stored as 220; all bits set means the
    // size is not overridden.
    put32(64, font->Size == baseFont->Size ? 0xFFFFFFFFu : uint32_t(font->Size * 20));
    const bool bold = HasStyle(font->Style, FontStyle::fsBold);
    const bool italic = HasStyle(font->Style, FontStyle::fsItalic);
    const bool struck = HasStyle(font->Style, FontStyle::fsStrikeOut);
    const bool underline = HasStyle(font->Style, FontStyle::fsUnderline);
    put32(68, (italic ? 2 : 0) | (struck ? 0x80 : 0));
    // The weight is split low byte first: 700 is 0x02BC, stored as BC 02.
    block[72] = uint8_t((bold ? 700 : 400) & 0xFF);
    block[73] = uint8_t((bold ? 700 : 400) >> 8);
    block[76] = underline ? 1 : 0;
    put32(80, font->Color == baseFont->Color
                  ? 0xFFFFFFFFu
                  : uint32_t(GetColorIndex(font->Color, 0x000000, -1, 0)));
    // Strike-out is bit 7 of the style and of its mask (MS-XLS Ts).
    uint32_t unchanged = 0xFF;
    if (struck) unchanged &= ~0x80u;
    if (bold || italic) unchanged &= ~0x03u;
    // Bits still set mark attributes the format does not touch. A bold, struck font leaves 0x7C.
    put32(88, unchanged);
    put32(92, 1);
    // Works the other way round from the underline byte at 76: 0 makes that byte count, 1 has it
    // ignored.
    put32(96, underline ? 0 : 1);
    block[116] = 1;
    writer_.WriteBlock(block, sizeof block);
  }
  const SpreadSheetBordersHandle* borders = style.Borders();
  const SpreadSheetBordersHandle* baseBorders = base.Borders();
  if (borders && baseBorders && borders != baseBorders) {
    bool any = false;
    bool changed[kBorderCount] = {};
    for (int s = 0; s < kBorderCount; ++s) {
      changed[s] = borders->BorderStyle[s] != baseBorders->BorderStyle[s] ||
                   borders->BorderColor[s] != baseBorders->BorderColor[s];
      any = any || changed[s];
    }
    // The flag and the eight bytes of the block must go together, so handles with equal sides
    // produce neither.
    if (any) {
      flags |= 0x10000000 | 0x0000C000;
      const int L = int(Border::bLeft), R = int(Border::bRight), T = int(Border::bTop),
                B = int(Border::bBottom);
      // Indexed by the Border values like the changed array, so the order here has to follow that
      // enumeration.
      const uint32_t unchangedBits[kBorderCount] = {0x0400, 0x1000, 0x0800, 0x2000};
      uint16_t styles = 0, sideColors = 0;
      uint32_t verticalColors = 0;
      const auto color = [&](int s) {
        // The mask keeps a colour index within its seven-bit field, so it cannot spill into the
        // neighbouring side's bits.
        return uint32_t(GetColorIndex(borders->BorderColor[s], 0x000040, -1, 64) & 0x7F);
      };
      for (int s = 0; s < kBorderCount; ++s)
        if (!changed[s]) flags |= unchangedBits[s];
      if (changed[L]) {
        // Each side takes four bits of the style word: left lowest, then right, top and bottom.
        // Left code 1 with bottom code 2 gives 0x2001.
        styles |= XlsCfBorderStyle(borders->BorderStyle[L]);
        sideColors |= uint16_t(color(L));
      }
      if (changed[R]) {
        styles |= uint16_t(XlsCfBorderStyle(borders->BorderStyle[R]) << 4);
        sideColors |= uint16_t(color(R) << 7);
      }
      if (changed[T]) {
        styles |= uint16_t(XlsCfBorderStyle(borders->BorderStyle[T]) << 8);
        verticalColors |= color(T);
      }
      if (changed[B]) {
        styles |= uint16_t(XlsCfBorderStyle(borders->BorderStyle[B]) << 12);
        verticalColors |= color(B) << 7;
      }
      writer_.WriteWord(styles);
      writer_.WriteWord(sideColors);
      writer_.WriteInteger(int32_t(verticalColors));
    }
  }
  const SpreadSheetBrushHandle* brush = style.Brush();
  const SpreadSheetBrushHandle* baseBrush = base.Brush();
  if (brush && baseBrush && brush != baseBrush &&
      (brush->Style != baseBrush->Style || brush->BackgroundColor != baseBrush->BackgroundColor ||
       brush->ForegroundColor != baseBrush->ForegroundColor)) {
    flags |= 0x20000000;
    uint16_t pattern = 0;
    // An attribute equal to the default sets its "unchanged" flag and leaves its bits zero; a
    // differing one is packed into the words below.
    if (brush->Style == baseBrush->Style)
      flags |= 0x00010000;
    else
      pattern = uint16_t(XlsCfFillPattern(brush->Style) << 10);
    uint16_t colors = 0;
    if (brush->BackgroundColor == baseBrush->BackgroundColor)
      flags |= 0x00040000;
    else
      colors |= uint16_t((GetColorIndex(brush->BackgroundColor, 0x000000, 65, 65) & 0x7F) << 7);
    if (brush->ForegroundColor == baseBrush->ForegroundColor)
      flags |= 0x00020000;
    else
      colors |= uint16_t(GetColorIndex(brush->ForegroundColor, kNoMatch, 64, 64) & 0x7F);
    writer_.WriteWord(pattern);
    writer_.WriteWord(colors);
  }
  return flags;
}

// Gives every eligible rule of the current sheet its own CONDFMT record, announcing a single CF,
// followed directly by that CF.
void SpreadSheetXLSWriter::WriteConditionalFormattings() {
  SpreadSheetConditionalFormatting& rules = currentSheet_->ConditionalFormatting();
  for (int32_t i = 0; i < rules.RuleCount(); ++i) {
    auto* rule = dynamic_cast<SpreadSheetConditionalFormattingRuleExpression*>(rules.GetRule(i));
    // The cast yields null for rule kinds that are not expression-based; a rule without areas has
    // nothing to apply to.
    if (!rule || rule->Areas().Count() == 0) continue;
    record_.BeginWrite(xls::kCondFmt);
    writer_.WriteWord(1);
    writer_.WriteWord(0);
    writer_.XLS_WriteRef(rule->GetArea());
    writer_.WriteWord(uint16_t(std::min<size_t>(rule->Areas().Count(), 0xFFFF)));
    for (size_t a = 0; a < rule->Areas().Count(); ++a) writer_.XLS_WriteRef(rule->Areas()[a]);
    record_.EndWrite(workbookData_);

    record_.BeginWrite(xls::kCF);
    auto* cellIs = dynamic_cast<SpreadSheetConditionalFormattingRuleCellIs*>(rule);
    writer_.WriteByte(cellIs ? 1 : 2);
    writer_.WriteByte(cellIs ? XlsCfOperator(cellIs->GetComparisonOperator()) : 0);
    // From here to the differential format come placeholders: formula sizes at offsets 2 and 4,
    // flags at 6, counted from the type byte. Changing the fields before them means changing the
    // patch offsets at the end.
    writer_.WriteWord(0);
    writer_.WriteWord(0);
    writer_.WriteInteger(0);
    writer_.WriteWord(0);
    const uint32_t flags = WriteDifferentialFormat(*rule->Style().Handle());
    uint16_t sizes[2] = {};
    for (int32_t slot = 0; slot < 2; ++slot) {
      SpreadSheetConditionalFormattingExpression* formula = rule->Formula(slot);
      // A missing formula keeps its size at 0, so a rule with one operand simply has no second
      // token run.
      if (!formula || !formula->Tokens()) continue;
      const size_t start = writer_.Position();
      // References at the areas' top-left cell, which readers take them relative to.
      XLSFormulaWriter tokens(writer_, *this, false);
      tokens.WriteFormula(*formula, false, std::clamp(rule->GetArea().Top, 0, xls::kLastRow),
                          std::clamp(rule->GetArea().Left, 0, xls::kLastColumn));
      tokens.Finish();
      // Measured after Finish, so anything it appends is counted in the size.
      sizes[slot] = uint16_t(writer_.Position() - start);
    }
    // Patching must happen before EndWrite, while the record is still open in the writer.
    writer_.SetWord(2, sizes[0]);
    writer_.SetWord(4, sizes[1]);
    writer_.SetInteger(6, int32_t(flags));
    record_.EndWrite(workbookData_);
  }
}

}  // namespace qv::sheet
