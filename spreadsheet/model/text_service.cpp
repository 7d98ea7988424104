// Measuring cell texts, shrink to fit and the default (plain) text service.
#include "spreadsheet/model/text_service.h"

#include <algorithm>

#include "platform/fonts/font_metrics.h"
#include "platform/text/line_break.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {

namespace {

std::unique_ptr<SpreadSheetTextService>& CurrentTextServiceSlot() {
  static std::unique_ptr<SpreadSheetTextService> service =
      std::make_unique<SpreadSheetTextService>();
  return service;
}

platform::fonts::FontDescription TextServiceFont(const SpreadSheetFontHandle& font) {
  platform::fonts::FontDescription d;
  d.Name = font.Name;
  d.SizeInPoints = static_cast<float>(font.Size);
  d.Bold = HasStyle(font.Style, FontStyle::fsBold);
  d.Italic = HasStyle(font.Style, FontStyle::fsItalic);
  d.Underline = HasStyle(font.Style, FontStyle::fsUnderline);
  d.StrikeOut = HasStyle(font.Style, FontStyle::fsStrikeOut);
  return d;
}

int32_t BorderLineWidth(SpreadSheetCellBorderStyle style) {
  using S = SpreadSheetCellBorderStyle;
  if (style == S::sscbsNone) return 0;
  if (style == S::sscbsThick || style == S::sscbsDouble) return 3;
  if (style >= S::sscbsMediumDashDotDot) return 2;
  return 1;
}

// The padding a cell's text keeps above it, and below it half the bottom border.
constexpr int32_t kPadTop = 1;

int32_t PadBottom(const SpreadSheetCellStyleHandle& style) {
  return BorderLineWidth(style.Borders()->BorderStyle[static_cast<size_t>(Border::bBottom)]) / 2;
}

// The size of a row or column as the measuring area uses it.
int32_t MeasuredItemSize(SpreadSheetTableItems& items, int32_t index) {
  SpreadSheetTableItem* item = items.Items(index);
  if (!item) return items.DefaultSize();
  if (item->Visible()) return item->Size();
  return item->DefaultSize() ? items.DefaultSize() : item->CustomSize();
}

}  // namespace

SpreadSheetTextService& SpreadSheetTextService::Current() {
  return *CurrentTextServiceSlot();
}

void SpreadSheetTextService::SetCurrent(std::unique_ptr<SpreadSheetTextService> service) {
  CurrentTextServiceSlot() =
      service ? std::move(service) : std::make_unique<SpreadSheetTextService>();
}

void SpreadSheetTextService::MeasureSize(SpreadSheetCell& cell,
                                         SpreadSheetCellDisplayStyle* displayStyle, int32_t* height,
                                         int32_t* width) {
  if (height) *height = 0;
  if (width) *width = 0;
  // Whether there is text matters to the width alone (and to leaving early): a height is
  // measured for empty cells too.
  bool hasText = (width || !height) && !cell.IsEmpty() && !cell.DisplayText().empty();
  if (!hasText && !height) return;
  SpreadSheetCellStyleHandle* style = cell.StyleHandle();
  if (displayStyle) {
    displayStyle->Reset();
    displayStyle->SetHandle(style);
    cell.View()->ConditionalFormatting().CalculateStyle(*displayStyle, cell.RowIndex(),
                                                        cell.ColumnIndex(), &cell);
    if (!displayStyle->ShowCellValue()) hasText = false;
    style = displayStyle->Handle();
  }
  if (!hasText && !height) return;
  SpreadSheetTableView* view = cell.View();
  const int32_t row = cell.RowIndex(), column = cell.ColumnIndex();
  Area merged;
  const bool isMerged = view->MergedCells().Contains(row, column, &merged);
  // The area matters to a width and to wrapped text alone: a height of unwrapped text is
  // its lines' (the measure after a load asks it of every cell).
  const bool needsArea = width || cell.IsMultiline();
  int32_t areaWidth = 0, areaHeight = 0;
  if (!needsArea) {
    if (isMerged && (merged.Bottom > merged.Top || merged.Left != column || merged.Top != row))
      return;
  } else if (isMerged) {
    if ((height && merged.Bottom > merged.Top) || (width && merged.Right > merged.Left) ||
        merged.Left != column || merged.Top != row)
      return;
    areaWidth = view->Columns().GetDistance(merged.Left, merged.Right);
    areaHeight = view->Rows().GetDistance(merged.Top, merged.Bottom);
  } else {
    areaWidth = MeasuredItemSize(view->Columns(), column);
    areaHeight = MeasuredItemSize(view->Rows(), row);
  }
  int32_t padLeft = 3;
  const int32_t padTop = kPadTop, padRight = 2;
  const int32_t padBottom = PadBottom(*style);
  if (displayStyle && displayStyle->IconIndex() >= 0) padLeft += 16 + 2;
  core::Rect content{padLeft, padTop, areaWidth - padRight, areaHeight - padBottom};
  content.Right = std::max(content.Left + 1, content.Right - style->AlignHorzIndent());
  CalculateSize(cell, style, height, width, isMerged, content);
  if (height) *height += padTop + padBottom;
  if (width) *width = hasText ? *width + padLeft + padRight + style->AlignHorzIndent() : 0;
}

namespace {

bool IsNumberType(SpreadSheetCellDataType t) {
  using T = SpreadSheetCellDataType;
  return t == T::cdtFloat || t == T::cdtInteger || t == T::cdtCurrency || t == T::cdtDateTime;
}

// A number typed into the cell, or a formula's number shown as its value: on one line
// whatever its format shows, so its height needs neither the text nor the display type.
// `showFormula` is whether the cell shows its formula, asked only of a formula.
template <typename ShowsFormula>
bool IsPlainNumberCell(const SpreadSheetCell& cell, ShowsFormula&& showsFormula) {
  if (IsNumberType(cell.DataType())) return true;
  SpreadSheetFormula* formula = cell.GetAsFormula();
  if (!formula || showsFormula() || formula->ActualErrorCode() != FormulaError::ecNone)
    return false;
  return IsNumberType(DataTypeOfVariant(formula->ActualValue()));
}

bool IsPlainNumberCell(const SpreadSheetCell& cell) {
  return IsPlainNumberCell(cell, [&cell] { return cell.ActualShowFormula(); });
}

// A plain loop: the measure after a load asks it of every text cell.
bool HasLineBreak(const String& text) {
  for (const char16_t c : text)
    if (c == u'\r' || c == u'\n') return true;
  return false;
}

// A text typed into the cell, without a line break in it or in its format: its shown text is
// the text within the format's literals, one line, and needs no making.
bool IsUnbrokenTextCell(const SpreadSheetCell& cell) {
  const SpreadSheetSharedString* text = cell.GetAsSharedString();
  if (!text) return false;
  return !HasLineBreak(text->Value()) &&
         !HasLineBreak(cell.StyleHandle()->DataFormat()->FormatCode());
}

// The height of a line of the font. The last font measured is kept: a sheet's cells mostly
// share one, and the measure after a load asks for it once per cell.
int32_t FontRowHeight(const SpreadSheetFontHandle& font) {
  thread_local struct {
    bool Valid = false;
    String Name;
    int32_t Size = 0;
    FontStyles Style = 0;
    int32_t Height = 0;
  } last;
  if (last.Valid && last.Size == font.Size && last.Style == font.Style && last.Name == font.Name)
    return last.Height;
  platform::fonts::FontMetrics metrics;
  if (!platform::fonts::GetFontMetrics(TextServiceFont(font), metrics))
    metrics.Ascent = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{font.Size} * 96 / 72, 0, int64_t{1} << 20));
  last.Valid = true;
  last.Name = font.Name;
  last.Size = font.Size;
  last.Style = font.Style;
  last.Height = std::max(1, metrics.Height());
  return last.Height;
}

// The height MeasureSize gives a cell of one line that is neither wrapped nor merged: the
// font's line and the padding above and below it.
int32_t SingleLineHeight(const SpreadSheetCellStyleHandle& style) {
  return FontRowHeight(*style.Font()) + kPadTop + PadBottom(style);
}

}  // namespace

namespace {

thread_local SpreadSheetRowMeasurePass* currentMeasurePass = nullptr;

// The height of one line in the style, or -1 where its cells are measured.
int32_t StyleLineHeight(SpreadSheetCellStyleHandle& style) {
  return SpreadSheetCell::IsMultilineStyle(style) || HasLineBreak(style.DataFormat()->FormatCode())
             ? -1
             : SingleLineHeight(style);
}

int32_t PassLineHeight(SpreadSheetCellStyleHandle& style) {
  SpreadSheetRowMeasurePass* pass = SpreadSheetRowMeasurePass::Current();
  int32_t height = -1;
  if (pass && pass->Find(&style, height)) return height;
  height = StyleLineHeight(style);
  if (pass) pass->Keep(&style, height);
  return height;
}

}  // namespace

SpreadSheetRowMeasurePass::SpreadSheetRowMeasurePass() : outer_(currentMeasurePass) {
  currentMeasurePass = this;
}

SpreadSheetRowMeasurePass::~SpreadSheetRowMeasurePass() {
  currentMeasurePass = outer_;
  for (size_t i = 0; i < count_; ++i) known_[i].Style->Release();
}

SpreadSheetRowMeasurePass* SpreadSheetRowMeasurePass::Current() {
  return currentMeasurePass;
}

bool SpreadSheetRowMeasurePass::Find(const SpreadSheetCellStyleHandle* style,
                                     int32_t& lineHeight) const {
  for (size_t i = 0; i < count_; ++i)
    if (known_[i].Style == style) {
      lineHeight = known_[i].LineHeight;
      return true;
    }
  return false;
}

void SpreadSheetRowMeasurePass::Keep(SpreadSheetCellStyleHandle* style, int32_t lineHeight) {
  if (count_ == kMaxKnown) return;
  style->AddRef();
  known_[count_++] = {style, lineHeight};
}

int32_t SpreadSheetTextService::MeasureRowHeight(SpreadSheetTableRow& row) {
  SpreadSheetTableView* view = row.View();
  const int32_t index = row.Index();
  SpreadSheetMergedCellList& merges = view->MergedCells();
  const bool merged =
      merges.Count() > 0 && merges.HasItemsInArea(Area{0, index, kMaxColumnIndex, index});
  const bool viewShowsFormulas = view->Options().Actual(SpreadSheetTableViewOptions::ShowFormulas);
  // The last style met, and the height of one line in it (-1: its cells are measured).
  SpreadSheetCellStyleHandle* lastStyle = nullptr;
  int32_t lineHeight = -1;
  int32_t result = 0;
  // The row's cells in order, straight along their links (measuring frees none).
  for (SpreadSheetCell* cell = row.FirstCell(); cell; cell = cell->Next()) {
    int32_t height = -1;
    if (!merged) {
      SpreadSheetCellStyleHandle* style = cell->StyleHandle();
      if (style != lastStyle) {
        lastStyle = style;
        lineHeight = PassLineHeight(*style);
      }
      if (lineHeight >= 0) {
        const auto showsFormula = [cell, viewShowsFormulas] {
          return cell->ActualShowFormula(viewShowsFormulas);
        };
        if (IsPlainNumberCell(*cell, showsFormula)) {
          height = lineHeight;
        } else if (const SpreadSheetSharedString* text = cell->GetAsSharedString()) {
          if (!HasLineBreak(text->Value())) height = lineHeight;
        }
      }
    }
    if (height < 0) {
      // The shown text a measure makes is not kept (a load measures every row); painting
      // makes it again for the cells in view.
      const bool shown = cell->HasDisplayValue();
      MeasureSize(*cell, nullptr, &height, nullptr);
      if (!shown) cell->DropDisplayValue();
    }
    result = std::max(result, height);
  }
  return result;
}

void SpreadSheetTextService::CalculateSize(SpreadSheetCell& cell, SpreadSheetCellStyleHandle* style,
                                           int32_t* height, int32_t* width, bool merged,
                                           const core::Rect& content) {
  const bool wordBreak = cell.IsMultiline() && !(merged && height && !width);
  const int32_t rowHeight = FontRowHeight(*style->Font());
  const int32_t fitting = std::max(1, (content.Bottom - content.Top) / rowHeight);
  // Unbroken text has a row per line break, and a number's text is one line unless its
  // format writes a line break: such a height needs no row texts, nor a display value kept
  // (the measure after a load runs over every cell), only the shown text.
  if (height && !width && !wordBreak) {
    SpreadSheetNumberFormatResult scratch;
    SpreadSheetCellDataType type = SpreadSheetCellDataType::cdtBlank;
    const SpreadSheetNumberFormatResult* shown = nullptr;
    const bool plainNumber = IsPlainNumberCell(cell);
    if (!plainNumber && IsUnbrokenTextCell(cell)) {
      *height = rowHeight;
      return;
    }
    if (!plainNumber) shown = &cell.FormatDisplayValue(scratch, type);
    if (plainNumber || IsNumberType(type)) {
      const String& code = style->DataFormat()->FormatCode();
      if (!HasLineBreak(code)) {
        *height = rowHeight;
        return;
      }
    }
    if (!shown) shown = &cell.FormatDisplayValue(scratch, type);
    int32_t lines = 1;
    if (HasLineBreak(shown->Text)) {
      const String text = cell.DrawnText(*shown);
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        ++lines;
      }
    }
    *height = lines * rowHeight;
    return;
  }
  const String text = cell.DrawnText();
  const platform::fonts::FontDescription font = TextServiceFont(*style->Font());
  auto measure = [&](core::StringView s) { return platform::fonts::TextWidth(font, s); };
  const std::vector<String> rows = platform::text::BreakTextIntoRows(
      text, std::max(1, content.Right - content.Left), wordBreak, measure);
  if (height) *height = static_cast<int32_t>(rows.size()) * rowHeight;
  if (width) {
    int32_t widest = 0;
    if (static_cast<int32_t>(rows.size()) > fitting && wordBreak) {
      // The text laid out into the rows that fit: widen until it does.
      int32_t w = std::max(1, content.Right - content.Left);
      const int32_t full = measure(text);
      while (w<full&& static_cast<int32_t>(
                 platform::text::BreakTextIntoRows(text, w, true, measure).size())>
                 fitting)
        w = std::min(full, w + std::max(1, w / 4));
      for (const String& r : platform::text::BreakTextIntoRows(text, w, true, measure))
        widest = std::max(widest, measure(r));
    } else {
      for (const String& r : rows) widest = std::max(widest, measure(r));
    }
    *width = widest + 2;
  }
}

std::unique_ptr<SpreadSheetShrinkToFitCalculator>
SpreadSheetTextService::CreateShrinkToFitCalculator(SpreadSheetCell& cell,
                                                    SpreadSheetCellDisplayStyle& style) {
  return std::make_unique<SpreadSheetShrinkToFitCalculator>(cell, style);
}

// ---- Shrink to fit ------------------------------------------------------------------------

SpreadSheetShrinkToFitCalculator::SpreadSheetShrinkToFitCalculator(
    SpreadSheetCell& cell, SpreadSheetCellDisplayStyle& style)
    : cell_(cell), style_(style), zoomFactor_(cell.View()->GetZoomFactor()) {}

SpreadSheetFontHandle* SpreadSheetShrinkToFitCalculator::Calculate(int32_t width) {
  SpreadSheetFontHandle* source = style_.Handle()->Font();
  platform::fonts::FontDescription font = TextServiceFont(*source);
  const String text = cell_.DrawnText();
  int32_t size = source->Size;
  const int32_t target = width * 100 / std::max(1, zoomFactor_);
  while (size > 1) {
    font.SizeInPoints = static_cast<float>(size);
    if (platform::fonts::TextWidth(font, text) <= target) break;
    --size;
  }
  SpreadSheetFontHandle* clone = source->Clone();
  clone->Size = size;
  SpreadSheetFontHandle* interned = cell_.SpreadSheet()->CellStyles().Fonts().Add(clone);
  interned->AddRef();
  return interned;
}

}  // namespace qv::sheet
