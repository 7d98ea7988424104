// The cellular text object: cell sizes (automatic cells square, 10 plus the character
// height), the size snapped to whole cells, the text broken into lines of one grid row,
// and the temporary table that draws and exports it.
#include "reports/objects/cellular_text.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/strings.h"
#include "platform/components/field_setter.h"
#include "platform/components/type_info.h"
#include "reports/foundation/resources.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/tree/object_registry.h"
#include "reports/objects/table_object.h"

namespace qv::report {

namespace pc = platform::components;

namespace {

// Prints a text one character per framed box by filling a temporary table and letting that table
// draw or export itself. Cell sizes are the set ones or come from the font, and the object's own
// size is snapped to whole cells after loading, on a bounds update, when a cell size is set and
// before measuring. Drawing and export share BuildTable, which counts the boxes that fit, splits
// the text at that count and spreads each line over a row.
const bool kCellularMessages = [] {
  foundation::ReportMessages().Register({{u"obCellularText", u"CellularText object"}});
  return true;
}();

// Round to nearest, halves to the even count.
long double CellularRound(long double v) {
  return std::nearbyint(v);
}

bool CellularBlank(char16_t c) {
  return c <= u' ';
}

// How many cells of `cell` plus `gap` fit into `size` plus `gap` (none for a cell that
// takes no room, so that damaged sizes cannot ask for endless cells).
int32_t CellularCount(long double size, long double cell, long double gap) {
  // A row of n cells has only n - 1 gaps, so one gap is added to the size before dividing: size
  // 58, cell 10 and gap 2 give 60 / 12 = 5.
  const long double step = cell + gap;
  if (!(step > 0)) return 0;
  const long double n = std::trunc((size + gap) / step);
  return n < 0 ? 0 : n > 1e6 ? 1000000 : static_cast<int32_t>(n);
}

}  // namespace

CellularText::CellularText(pc::Component* owner) : CustomMemoView(owner) {
  // These four sides become the box around each character, since BuildTable copies the object's
  // frame to the character cells.
  GetFrame().SetTyp({FrameType::Left, FrameType::Right, FrameType::Top, FrameType::Bottom});
}

const ClassInfo& CellularText::StaticClassInfo() {
  using C = CellularText;
  static const ClassInfo info(
      u"TrpCellularText", &CustomMemoView::StaticClassInfo(),
      pc::PropertyTable<C>()
          .Float(u"CellWidth", &C::CellWidth, &C::SetCellWidth)
          .Float(u"CellHeight", &C::CellHeight, &C::SetCellHeight)
          .Float(u"HorzSpacing", &C::HorzSpacing, pc::FieldSetter<&C::HorzSpacing>)
          .Float(u"VertSpacing", &C::VertSpacing, pc::FieldSetter<&C::VertSpacing>)
          .Boolean(u"AllowExpressions", &C::AllowExpressions, &C::SetAllowExpressions)
          .Default(1)
          .String(u"DataField", &View::DataField, &View::SetDataField)
          .Reference<DataSet>(u"DataSet", &View::GetDataSet, &View::SetDataSet)
          .String(u"DataSetName", &View::DataSetName, &View::SetDataSetName)
          .String(u"ExpressionDelimiters", &C::ExpressionDelimiters, &C::SetExpressionDelimiters)
          .StoredWhen([](const C& m) { return m.ExpressionDelimiters() != u"[,]"; })
          .Boolean(u"UseDefaultCharset", &C::UseDefaultCharset, &C::SetUseDefaultCharset)
          .Default(0)
          .Take(),
      pc::ComponentFactory<CellularText>());
  return info;
}

String CellularText::GetDescription() const {
  (void)kCellularMessages;
  return foundation::ResourceString(u"obCellularText");
}

long double CellularText::EffectiveHeight() const {
  // Heights up to 1 count as automatic, whereas EffectiveWidth does so only for an exact 0; a font
  // height of -13 then gives 23.
  return cellHeight_ > 1 ? cellHeight_ : 10 - Font().Height();
}

long double CellularText::EffectiveWidth() const {
  return cellWidth_ != 0 ? cellWidth_ : 10 - Font().Height();
}

void CellularText::GridCell(long double& width, long double& height) const {
  height = EffectiveHeight();
  // One zero size is enough to make the cell square: height 20 with width 0 gives 20 by 20, and a
  // zero height overrides a set width.
  width = cellHeight_ == 0 || cellWidth_ == 0 ? height : EffectiveWidth();
}

// Divides by cell plus gap, rounds, and takes the last gap off again: width 100 with cells of 23
// and a gap of 2 gives 100 / 25 = 4 cells and a new width of 98. A step of zero or less counts as
// one cell.
void CellularText::FitToCells() {
  const long double w = EffectiveWidth(), h = EffectiveHeight();
  const long double sw = w + HorzSpacing, sh = h + VertSpacing;
  const long double n =
      sw > 0 ? std::max<long double>(1, CellularRound(std::max(Width(), w) / sw)) : 1;
  const long double m =
      sh > 0 ? std::max<long double>(1, CellularRound(std::max(Height(), h) / sh)) : 1;
  SetWidth(std::max(w, n * (w + HorzSpacing) - HorzSpacing));
  SetHeight(std::max(h, m * (h + VertSpacing) - VertSpacing));
}

void CellularText::SetCellWidth(long double value) {
  cellWidth_ = value;
  FitToCells();
}

void CellularText::SetCellHeight(long double value) {
  cellHeight_ = value;
  FitToCells();
}

// The spacings are plain fields that do not refit when set, and the cell size setters may have run
// before them, so the size is fitted again after loading.
void CellularText::Loaded() {
  CustomMemoView::Loaded();
  FitToCells();
}

void CellularText::UpdateBounds(bool isDesigning) {
  CustomMemoView::UpdateBounds(isDesigning);
  FitToCells();
}

// Walks the text once, with start as the first character of the current line and brk as the place
// to cut. At five per line, "AB CD EF" closed by CR LF gives "AB CD", cut at the second space,
// which is dropped, and "EF". Empty text gives no lines.
std::vector<String> CellularText::SplitToCells(int32_t perLine) const {
  std::vector<String> lines;
  const String text = GetText();
  const auto n = static_cast<int64_t>(text.size());
  perLine = std::max(perLine, 1);
  // Positions count from 1, as the line ends below are stated.
  auto at = [&](int64_t i) { return text[static_cast<size_t>(i - 1)]; };
  int64_t start = 1, brk = 1;
  for (int64_t i = 1; i <= n; ++i) {
    int64_t skip = 0;
    const bool cr = at(i) == u'\r';
    if (at(i) == u' ') brk = i;
    // The character after the CR, the LF of a pair, is taken with it; skip keeps the CR out of the
    // line and moves the next start past the LF.
    if (cr) {
      if (i < n) ++i;
      skip = 1;
      brk = i;
    }
    if (i - start < perLine && i != n && !cr) continue;
    // With no space since the line start, brk still equals start, so a word longer than the line
    // is cut at the limit.
    if (!WordWrap() || brk == start) brk = i;
    const int64_t length = std::max<int64_t>(brk - start - skip, 0);
    lines.push_back(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length)));
    if (brk <= n && at(brk) == u' ') ++brk;
    brk += skip;
    start = brk;
  }
  return lines;
}

void CellularText::BuildTable(TableObject& table) {
  table.SetColumnCount(0);
  table.SetRowCount(0);
  long double cw = 0, ch = 0;
  GridCell(cw, ch);
  table.DefaultCellHeight = ch;
  table.DefaultCellWidth = cw;
  const int32_t textRows = CellularCount(Height(), ch, VertSpacing);
  const int32_t perLine = CellularCount(Width(), cw, HorzSpacing);
  const bool rowGaps = VertSpacing > 0, columnGaps = HorzSpacing > 0;
  table.LockObjectsUpdate();
  // Gap columns sit at the odd indexes between character columns, so five characters need 9
  // columns. The max keeps a count of zero from asking for -1.
  table.SetColumnCount(columnGaps ? std::max(2 * perLine - 1, 0) : perLine);
  table.SetRowCount(rowGaps ? std::max(2 * textRows - 1, 0) : textRows);
  table.UnlockObjectsUpdate();
  const std::vector<String> lines = SplitToCells(perLine);
  size_t next = 0;
  for (int32_t y = 0; y < table.RowCount(); ++y) {
    CustomTableRow* row = table.GetRow(y);
    const bool gapRow = rowGaps && y % 2 == 1 && y != table.RowCount() - 1;
    String line;
    int32_t d = 0;
    if (gapRow) {
      row->SetHeight(VertSpacing);
    } else {
      row->SetHeight(ch);
      if (next < lines.size()) line = lines[next++];
      size_t a = 0, b = line.size();
      while (a < b && CellularBlank(line[a])) ++a;
      while (b > a && CellularBlank(line[b - 1])) --b;
      line = line.substr(a, b - a);
      const int32_t length = static_cast<int32_t>(line.size());
      if (GetHAlign() == HAlign::haRight)
        d = perLine - length;
      else if (GetHAlign() == HAlign::haCenter || GetHAlign() == HAlign::haBlock)
        d = (perLine - length) / 2;
    }
    // j counts character columns only, so j - d indexes the line with or without gaps. Ten boxes
    // and 7 centred characters give d = 3 / 2 = 1: one empty box before the text, two after.
    int32_t j = 0;
    for (int32_t x = 0; x < table.ColumnCount(); ++x) {
      TableCell* cell = table.GetCell(x, y);
      const bool gapColumn = columnGaps && x % 2 == 1 && x != table.ColumnCount() - 1;
      if (gapColumn)
        table.GetColumn(x)->SetWidth(HorzSpacing);
      else
        table.GetColumn(x)->SetWidth(cw);
      if (gapRow || gapColumn) {
        cell->GetFrame().SetTyp({});
        continue;
      }
      cell->SetFill(Fill());
      cell->SetFrame(GetFrame());
      cell->SetFont(Font());
      cell->SetHAlign(HAlign::haCenter);
      cell->SetVAlign(VAlign::vaCenter);
      // A character such as an opening bracket must be printed, not taken as the start of an
      // expression.
      cell->SetAllowExpressions(false);
      const int32_t k = j - d;
      cell->SetText(k >= 0 && k < static_cast<int32_t>(line.size())
                        ? String(1, line[static_cast<size_t>(k)])
                        : String());
      ++j;
    }
  }
  table.UpdateBounds(false);
}

// Fits first because the count per line depends on the width. The last line has no gap below it: 3
// lines of 23 with a gap of 2 need 3 * 25 - 2 = 73.
long double CellularText::CalcHeight() {
  long double cw = 0, ch = 0;
  GridCell(cw, ch);
  FitToCells();
  const int32_t perLine = CellularCount(Width(), cw, HorzSpacing);
  const auto lines = static_cast<long double>(SplitToCells(perLine).size());
  return lines * (ch + VertSpacing) - VertSpacing;
}

void CellularText::Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY) {
  View::PrepareDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  auto table = std::make_unique<TableObject>(nullptr);
  BuildTable(*table);
  RenderBackground();
  // The table keeps its own origin here, so the object's position goes into the offsets;
  // ExportInternal has no offsets and sets it on the table instead.
  table->Draw(canvas, scaleX, scaleY, offsetX + scaleX * AbsLeft(), offsetY + scaleY * AbsTop());
}

bool CellularText::ExportInternal(void* filter) {
  auto* exporter = static_cast<CustomExportFilter*>(filter);
  auto table = std::make_unique<TableObject>(nullptr);
  table->SetLeft(AbsLeft());
  table->SetTop(AbsTop());
  BuildTable(*table);
  EditableRights rights = Editable();
  rights.Exclude(EditableRight::AllowInPreview);
  for (int32_t y = 0; y < table->RowCount(); ++y)
    for (int32_t x = 0; x < table->ColumnCount(); ++x) {
      TableCell* cell = table->GetCell(x, y);
      cell->SetEditable(rights);
      // The cells die with the table when this method returns, so the filter must not keep
      // pointers to them.
      if (exporter) exporter->ExportObject(cell);
    }
  return true;
}

void RegisterCellularText() {
  pc::RegisterClass(CellularText::StaticClassInfo());
  RegisterReportObject({.Info = &CellularText::StaticClassInfo(), .Category = u"Other"});
}

}  // namespace qv::report
